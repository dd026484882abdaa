/*
 * Turns changes of the broker connection into log lines and notifications with a short state word.
 * Refused logins, failed reconnections and conflicts share one failure log, and
 * reportEstablished() ends its run, so whether attempts count as failing depends on that call.
 * Unsent messages are folded separately by type and post no notification.
 */
#include "messaging/amqp/AMQPEventHandler.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"

namespace zuz::com {

namespace {
using zuz::modules::AMQP;
}

// The name is moved only into mNotSent, the last member to be initialised; the earlier ones still
// need it whole.
AMQPEventHandler::AMQPEventHandler(std::string name)
    : mName(name), mFailures(name, AMQP), mNotSent(std::move(name), AMQP, LOG_WARN) {}

void AMQPEventHandler::post(const char* content) {
    if (mNotificationManager != nullptr) mNotificationManager->notify(mEventType, content);
}

void AMQPEventHandler::reportInit() {
    // While attempts keep failing, a new one is logged at debug level only, but INIT is still
    // posted.
    ZUZ_LOG(isFailing() ? LOG_DEBG : LOG_INFO, AMQP, mName << ": connection attempt started");
    post("INIT");
}

void AMQPEventHandler::reportEstablished(const std::string& host, int port, const std::string& virtualHost) {
    mFailures.succeeded();
    mNotSent.succeeded();
    ZUZ_LOG(LOG_INFO, AMQP,
            mName << "\n    Connection with broker server ESTABLISHED\n    " << host << ":" << port << "(virtualhost:"
                  << virtualHost << ")");
    post("ESTABLISHED");
}

void AMQPEventHandler::reportLost() {
    ZUZ_LOG(LOG_WARN, AMQP, mName << ": connection with broker server LOST");
    post("LOST");
}

void AMQPEventHandler::reportRefused() {
    mFailures.failed("login attempt failed");
    post("REFUSED");
}

void AMQPEventHandler::reportFailed(const std::string& reason) {
    mFailures.failed(reason.empty() ? std::string("reconnection attempt failed")
                                    : "reconnection attempt failed: " + reason);
    post("FAILED");
}

void AMQPEventHandler::reportConflict() {
    mFailures.failed("concurrent connection detected, the queue is held by another connection");
    post("CONFLICT");
}

}  // namespace zuz::com

namespace zuz::com {

void AMQPEventHandler::reportNotSent(const std::string& typeText) {
    mNotSent.failed(typeText, "not connected - message (" + typeText + ") not sent");
}

}  // namespace zuz::com
