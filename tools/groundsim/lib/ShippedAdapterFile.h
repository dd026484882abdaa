#pragma once

namespace groundsim {

/// The text of the AMQP adapter property file Kiv ships ("configurations/
/// zuz__com__AmqpComAdapter.json"), as it was when groundsim was built.
const char* shippedAdapterFileText();

}  // namespace groundsim
