/*
 * Resolves the current application, either the one a ScopedApplication has installed or a
 * process-wide default built on first use, and sends user errors to its sink.
 */
#include "plinth/host/application/Application.h"

namespace plinth::application {

namespace {
Application& ProcessApplication() {
  static Application app;
  return app;
}
}  // namespace

Application* Application::current_ = nullptr;

Application::Application()
    : ValueLists(application::ValueLists::Standard()), Colors(ColorTable::Standard()) {}

Application& Application::Current() { return current_ ? *current_ : ProcessApplication(); }

ScopedApplication::ScopedApplication() : ScopedApplication(std::make_unique<Application>()) {}

// A null argument is replaced by a fresh Application, so app_ holds an object.
ScopedApplication::ScopedApplication(std::unique_ptr<Application> app)
    : app_(app ? std::move(app) : std::make_unique<Application>()),
      previous_(Application::current_) {
  Application::current_ = app_.get();
}

// Runs before app_ is destroyed, so current_ is moved off it in time.
ScopedApplication::~ScopedApplication() { Application::current_ = previous_; }

void Message::Error(const std::string& text) { Application::Current().Messages.Error(text); }

}  // namespace plinth::application
