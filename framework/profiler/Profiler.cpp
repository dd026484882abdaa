#include "framework/profiler/Profiler.h"

Profiler::Profiler() {
    mRoot.startFrame();
}
