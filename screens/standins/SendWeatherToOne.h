/*
 * Holds what a message to one flight needs: the controller given at construction, plus a flight
 * number, a text and a flight plan storage set later. The dialog only stores these values and
 * hands them back.
 */
#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

class DispatcherController;
namespace fpln {
class IFlightPlanStorage;
}

namespace Gui {

/// Stand-in. Sends weather to one flight. A labelled panel until the real window is built.
class SendWeatherToOne : public StandInDialog {
public:
    explicit SendWeatherToOne(DispatcherController* controller);

    std::string className() const override;

    DispatcherController* getController() const { return mController; }
    void setFlightNumber(const std::string& number) { mFlightNumber = number; }
    const std::string& getFlightNumber() const { return mFlightNumber; }
    void setMessageText(const std::string& text) { mMessageText = text; }
    const std::string& getMessageText() const { return mMessageText; }
    // Not virtual, and it hides the base member of the same name, which has its own field. Set and
    // get the storage through the same type.
    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    fpln::IFlightPlanStorage* getFlightPlanStorage() const { return mFlightPlanStorage; }

private:
    DispatcherController* mController = nullptr;
    std::string mFlightNumber;
    std::string mMessageText;
    // Null until setFlightPlanStorage is called.
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
};

}  // namespace Gui
