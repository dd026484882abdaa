#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataRefBase.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>

namespace zuz {

class RB;

/// The pool's record of one data id: its fixed value type, its readers, its
/// producer, the value cell and the mutex that every bound holder shares.
/// Copies share the mutex; the pool keeps a copy of a retired record until the
/// releasing client has let go of that mutex.
class ReferenceMeta {
public:
    ReferenceMeta(std::string dataId, std::type_index type);
    virtual ~ReferenceMeta() = default;
    ReferenceMeta(const ReferenceMeta& other);
    ReferenceMeta& operator=(const ReferenceMeta&) = delete;

    std::set<RB*> readers;
    RB* producer = nullptr;
    std::type_index type;
    ValueCell valueCell{nullptr};
    std::string dataId;
    std::shared_ptr<std::mutex> mutex;
};

}  // namespace zuz
