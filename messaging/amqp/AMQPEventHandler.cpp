#include "messaging/amqp/AMQPEventHandler.h"

#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"

namespace zuz::com {

namespace {
constexpr ModuleId AMQP = moduleId("AMQP");
}

AMQPEventHandler::AMQPEventHandler(std::string name) : mName(std::move(name)) {}

void AMQPEventHandler::post(const char* content) {
    if (mNotificationManager != nullptr) mNotificationManager->notify(mEventType, content);
}

void AMQPEventHandler::reportInit() {
    ZUZ_LOG(LOG_INFO, AMQP, mName << ": connection attempt started");
    post("INIT");
}

void AMQPEventHandler::reportEstablished(const std::string& host, int port, const std::string& virtualHost) {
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
    ZUZ_LOG(LOG_ERROR, AMQP, mName << ": login attempt failed");
    post("REFUSED");
}

void AMQPEventHandler::reportFailed() {
    ZUZ_LOG(LOG_ERROR, AMQP, mName << ": reconnection attempt failed");
    post("FAILED");
}

void AMQPEventHandler::reportConflict() {
    ZUZ_LOG(LOG_ERROR, AMQP, mName << ": concurrent connection detected, the queue is held by another connection");
    post("CONFLICT");
}

}  // namespace zuz::com
