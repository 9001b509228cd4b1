#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "plinth/host/tools/SharedText.h"

namespace plinth::tools {
namespace {

// A text reads back byte for byte, whatever it holds, and compares by its bytes.
TEST(SharedText, HoldsAnyBytesAndComparesByThem) {
  const std::string nul("a\0b", 3);
  for (const std::string& text : {std::string(), std::string("Duct"), nul, std::string("グループ"),
                                  std::string(300, 'x')}) {
    const SharedText t(text);
    EXPECT_EQ(t.view(), text);
    EXPECT_EQ(t.str(), text);
    EXPECT_EQ(t.size(), text.size());
    EXPECT_EQ(t.empty(), text.empty());
    EXPECT_EQ(t.c_str()[t.size()], '\0');
    EXPECT_NE(t.view().data(), nullptr);
    EXPECT_TRUE(t == text);
    EXPECT_TRUE(t == SharedText(text));
    EXPECT_FALSE(t == text + "!");
  }
}

// Copies share one buffer; giving one of them a new text leaves the others as they were,
// and the buffer lives as long as its last holder.
TEST(SharedText, CopiesShareUntilOneIsGivenAnotherText) {
  auto original = std::make_unique<SharedText>("Supply air duct");
  SharedText copy = *original;
  SharedText assigned;
  assigned = copy;
  EXPECT_TRUE(copy.SharesWith(*original));
  EXPECT_TRUE(assigned.SharesWith(*original));

  copy = std::string("Return air duct");
  EXPECT_EQ(copy, "Return air duct");
  EXPECT_EQ(*original, "Supply air duct");
  EXPECT_FALSE(copy.SharesWith(*original));

  original.reset();
  EXPECT_EQ(assigned, "Supply air duct");
  const SharedText& same = assigned;
  assigned = same;  // assigning itself keeps the text
  EXPECT_EQ(assigned, "Supply air duct");
  assigned = assigned.view().substr(7);  // a part of its own text
  EXPECT_EQ(assigned, "air duct");

  SharedText moved = std::move(assigned);
  EXPECT_EQ(moved, "air duct");
  EXPECT_TRUE(assigned.empty());  // a moved-from text is empty
  assigned = "";
  EXPECT_TRUE(assigned.empty());
}

// Copies made and dropped on several threads at once keep the count right (the sanitizer
// build sees a double free or a leak otherwise).
TEST(SharedText, CopiesOnSeveralThreads) {
  const SharedText text("shared between threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&text] {
      for (int i = 0; i < 10000; ++i) {
        SharedText copy = text;
        SharedText other(copy);
        copy = other;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(text, "shared between threads");
}

}  // namespace
}  // namespace plinth::tools
