/*
 * Builds and copies the record kept for a data ID. A new record creates its mutex; a copy shares
 * that mutex and loads the value cell's current content.
 */
#include "PeltoCore/PeltoSer/DataPool/include/ReferenceMeta.h"

namespace zuz {

ReferenceMeta::ReferenceMeta(std::string dataId, std::type_index type)
    : type(type), dataId(std::move(dataId)), mutex(std::make_shared<std::mutex>()) {}

ReferenceMeta::ReferenceMeta(const ReferenceMeta& other)
    : readers(other.readers),
      producer(other.producer),
      type(other.type),
      valueCell(other.valueCell.load(std::memory_order_acquire)),
      dataId(other.dataId),
      mutex(other.mutex) {}

}  // namespace zuz
