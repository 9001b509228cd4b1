#pragma once

#include <memory>
#include <string>

#include "plinth/host/application/Settings.h"
#include "plinth/host/application/ValueLists.h"

namespace plinth::application {

// The application settings the entities read: value lists, colour table, entity
// information, debug switches, the error-message sink and the settings groups. There is
// one current instance for the process; a test replaces it for its own duration with
// ScopedApplication.
class Application {
 public:
  // Standard value lists and colour table, everything else at its defaults.
  Application();

  static Application& Current();

  application::ValueLists ValueLists;
  ColorTable Colors;
  application::EntityInfos EntityInfos;
  DebugSwitches Debug;
  MessageSink Messages;
  application::DrawingSettings DrawingSettings;
  application::InterferenceSettings InterferenceSettings;
  application::ShadingSettings ShadingSettings;
  application::PartsOptionSettings PartsOptionSettings;
  CheckModeSettings CheckMode;

 private:
  friend class ScopedApplication;
  static Application* current_;
};

// Makes `app` (a fresh Application unless given) the current one until it goes out of
// scope, then restores the one before. Scopes nest.
class ScopedApplication {
 public:
  ScopedApplication();
  explicit ScopedApplication(std::unique_ptr<Application> app);
  ~ScopedApplication();
  ScopedApplication(const ScopedApplication&) = delete;
  ScopedApplication& operator=(const ScopedApplication&) = delete;

  Application& Get() { return *app_; }
  Application* operator->() { return app_.get(); }

 private:
  std::unique_ptr<Application> app_;
  Application* previous_;
};

// The error message shown to the user: goes to the current application's sink.
struct Message {
  static void Error(const std::string& text);
};

}  // namespace plinth::application
