#pragma once

/// Keeps the process-wide mode text that the toolkit and the map read equal to
/// the customization's "dispatch.mode": applies it at construction and again on
/// every "CustomizationChanged" notification, on the thread that posts it.
/// The application object owns one for the run, created after the services.
class ApplicationModeSync {
public:
    ApplicationModeSync();
    ~ApplicationModeSync();
    ApplicationModeSync(const ApplicationModeSync&) = delete;
    ApplicationModeSync& operator=(const ApplicationModeSync&) = delete;

private:
    int mHandle = 0;
};
