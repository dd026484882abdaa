#pragma once

#include "messaging/com/IAbstractComAdapter.h"

namespace zuz::com {

/// The ACARS transport: the common adapter operations plus the discard-message switch.
class IAcarsComAdapter : public IAbstractComAdapter {
public:
    virtual void setSendDiscardMessage(bool send) = 0;
};

}  // namespace zuz::com
