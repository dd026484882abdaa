#pragma once

#include "messaging/com/IAbstractComAdapter.h"

namespace zuz::com {

/// The AMQP transport as the composition root sees it.
class IAmqpComAdapter : public IAbstractComAdapter {};

}  // namespace zuz::com
