#pragma once

#include "messaging/payloads/PayloadShape.h"

namespace zuz::com {

// What each text decoder reads of its reply or content, and the bounds of the reply's lists
// (PayloadBounds): the decoders find in the document everything they look at, and nothing else.

const PayloadShape& flightListShape();
const PayloadShape& flightPlanListReqShape();
const PayloadShape& flightPlansShape();
const PayloadShape& aocProfileListShape();
const PayloadShape& aocEfbStateNotificationShape();
const PayloadShape& notificationMessageShape();
const PayloadShape& flightTrackAckShape();
const PayloadShape& rawFplnShape();

// One element of a reply's list: an element holding none of its members is skipped, as the
// record it would give says nothing (holdsAnyMember).

const PayloadShape& flightShape();
const PayloadShape& statusNotificationListShape();
const PayloadShape& statusNotificationShape();
const PayloadShape& planItemShape();
const PayloadShape& planRecordShape();
const PayloadShape& profileShape();

}  // namespace zuz::com
