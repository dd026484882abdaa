/*
 * Defines the global profiler pointer, null until set, and starts the first frame on construction.
 */
#include "framework/profiler/Profiler.h"

Profiler* frameProfiler = nullptr;

Profiler::Profiler() {
    mRoot.startFrame();
}
