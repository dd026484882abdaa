#include "Zava/Map/Route/RouteStepParameters.h"
#include "tests/support/gui/GuiTest.h"

namespace routestepresethook {
namespace {

// The route step is process-wide; every GUI test starts from its start values.
const bool registered = (kivtest::GuiTest::addResetHook(&RouteStepParameters::reset), true);

}  // namespace
}  // namespace routestepresethook
