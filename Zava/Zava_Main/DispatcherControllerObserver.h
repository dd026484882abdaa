#pragma once

/// Learns that the periodic-update setting of the dispatcher's profile was set
/// (also when it did not change); called on the GUI thread.
class DispatcherControllerObserver {
public:
    virtual ~DispatcherControllerObserver() = default;
    virtual void onChanged() = 0;
};
