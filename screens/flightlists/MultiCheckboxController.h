#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"

#include <memory>
#include <vector>

namespace Gui {

class MultiCheckboxClient;

/// A box that checks or clears a group of clients and shows whether all (state
/// 1), none (0) or some (2, drawn partial) of the listed ones are checked.
/// Clients are held weakly: one whose card is gone is dropped at the next use.
class MultiCheckboxController {
public:
    static constexpr int NONE = 0;
    static constexpr int ALL = 1;
    static constexpr int SOME = 2;

    MultiCheckboxController();
    /// Detaches the clients that outlive it.
    virtual ~MultiCheckboxController();
    MultiCheckboxController(const MultiCheckboxController&) = delete;
    MultiCheckboxController& operator=(const MultiCheckboxController&) = delete;

    /// Recomputes the state from the listed clients, unless the controller is setting them itself.
    virtual void clientChanged();
    /// Shows the state on the box without telling the box's callback; another value is refused.
    virtual void setState(int state);
    /// Sets the state and every listed client, each running its own action.
    virtual void setChecked(bool checked);
    virtual void updateEnabled() = 0;

    /// Appends the client and recomputes the state.
    void addClient(const std::weak_ptr<MultiCheckboxClient>& client);
    int getState() const { return mState; }
    bool hasClients() const { return mHasClients; }
    CheckBox& getBox() { return mBox; }
    const CheckBox& getBox() const { return mBox; }

protected:
    CheckBox mBox;

private:
    void dropDeadClients();

    bool mHasClients = false;
    std::vector<std::weak_ptr<MultiCheckboxClient>> mClients;
    int mState = NONE;
    bool mPropagating = false;
};

}  // namespace Gui
