// Try the viewport-names drop-down on a desktop: opens a drawing, offers the names of its
// viewports, and for the chosen viewport edits its referenced viewport names the way the
// property view does. Usage: plinth-viewport-names DRAWING [VIEWPORT-ID]
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/forms/Platform.h"
#include "plinth/library/Registration.h"
#include "plinth/viewports/DropDownViewportNames.h"
#include "plinth/viewports/Viewport.h"
#include "plinth/viewports/ui/QtPlatform.h"

namespace ed = plinth::entities::drawing;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication has already taken Qt's own options, such as -style, out of argv, so argc counts
  // only what is left. Status 2 means wrong usage, 1 a drawing or viewport that cannot be used.
  if (argc < 2) {
    std::fprintf(stderr, "usage: plinth-viewport-names DRAWING [VIEWPORT-ID]\n");
    return 2;
  }
  plinth::databases::Database db;
  if (const plinth::store::Result r = ed::OpenDrawing(argv[1], db); !r) {
    std::fprintf(stderr, "%s\n", r.Message.c_str());
    return 1;
  }
  // Borrowed pointers: db owns the entities and is declared first, so it outlives the editor and
  // the window.
  std::vector<ed::Viewport*> viewports;
  for (plinth::databases::DbEntity* e : db.Entities())
    if (auto* v = dynamic_cast<ed::Viewport*>(e)) viewports.push_back(v);
  if (viewports.empty()) {
    std::fprintf(stderr, "%s: the drawing has no viewports\n", argv[1]);
    return 1;
  }
  ed::Viewport* target = viewports.front();
  if (argc > 2) {
    // A null from FindEntity stays null through dynamic_cast, so a missing ID and the ID of
    // another kind of entity end in the same message.
    target = dynamic_cast<ed::Viewport*>(db.FindEntity(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10))));
    if (!target) {
      std::fprintf(stderr, "%s: no viewport with the ID %s\n", argv[1], argv[2]);
      return 1;
    }
  }

  // Declared before scope so that it is destroyed after it.
  ed::ui::QtPlatform platform;
  plinth::forms::ScopedPlatform scope(platform);
  ed::DropDownViewportNamesEditor editor;
  editor.Database = &db;
  // The target is left out by pointer, so another viewport of the same name is still offered.
  for (ed::Viewport* v : viewports)
    if (v != target) editor.Items.push_back(v->Name());

  QWidget window;
  window.setWindowTitle(QString::fromStdString("Referenced viewports of " + target->Title()));
  auto* layout = new QVBoxLayout(&window);
  auto* cell = new QPushButton(&window);
  auto* note = new QLabel("Click the value, tick names, press Enter (Escape cancels).", &window);
  layout->addWidget(cell);
  layout->addWidget(note);
  // Reads the names back from the viewport, so the button shows what it holds after an edit, not
  // the text the editor handed over.
  const auto refresh = [&] {
    cell->setText(QString::fromStdString(editor.ValueToDisplayText(target->ReferenceViewportNames())));
  };
  refresh();
  // The lambdas capture main's locals by reference, which holds because those outlive app.exec().
  QObject::connect(cell, &QPushButton::clicked, [&] {
    // The drop-down gets the button's rectangle in screen coordinates.
    const QPoint at = cell->mapToGlobal(QPoint(0, 0));
    editor.ShowDropDown(nullptr, {at.x(), at.y(), cell->width(), cell->height()}, target->ReferenceViewportNames(),
                        [&](const std::string& value) {
                          // Changes the drawing in memory only; main makes no save call.
                          target->SetParameter("ViewportNames", value);
                          refresh();
                          std::printf("ViewportNames = %s\n", value.c_str());
                          std::fflush(stdout);  // seen at once also when the output is a pipe
                        });
  });
  window.resize(360, 120);
  window.show();
  return app.exec();
}
