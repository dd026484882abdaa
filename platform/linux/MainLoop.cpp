/*
 * Wraps the message pump so that the translator has its sink exactly as long as the loop runs. The
 * sink is attached before the start-up callback, which may be empty, and detached on both the
 * normal and the exceptional way out, so the translator keeps no pointer to it afterwards.
 */
#include "platform/linux/MainLoop.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/linux/MessagePump.h"
#include "platform/linux/SdlEventTranslator.h"

namespace kivplatform {

namespace {

using zuz::modules::CORE;

void log(int level, const char* text) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(level, CORE)) {
        logger.log(level, CORE, text);
    }
}

}  // namespace

void runMainLoop(IMainLoopApp& app, IInputSink& sink, IEventSource& events, SdlEventTranslator& translator,
                 IFramePresenter& presenter, const std::function<void()>& beforeFirstEvent) {
    log(zuz::LOG_INFO, "Main app loop started\n");
    translator.setSink(&sink);
    try {
        if (beforeFirstEvent) {
            beforeFirstEvent();
        }
        runMessagePump(app, events, translator, presenter);
    } catch (...) {
        translator.setSink(nullptr);
        log(zuz::LOG_CRITICAL, "Main app loop ended by exception!\n");
        // Rethrows the same exception, so the caller still sees its original type.
        throw;
    }
    translator.setSink(nullptr);
    log(zuz::LOG_INFO, "Main app loop ended\n");
}

}  // namespace kivplatform
