/*
 * Queries on who produces and who reads which data id; the pool answers with copies taken under
 * its mutex, a snapshot that later registrations do not change.
 */
#pragma once

#include <string>
#include <vector>

namespace zuz {

class IDataPoolStats {
public:
    virtual std::vector<std::string> getDataIds() const = 0;
    virtual std::vector<std::string> getProducedDataIds() const = 0;
    // Empty when the id is known but has no producer.
    virtual std::string getProducer(const std::string& dataId) const = 0;
    virtual std::vector<std::string> getConsumers(const std::string& dataId) const = 0;
    virtual std::vector<std::string> getDataOfProducer(const std::string& clientName) const = 0;
    virtual std::vector<std::string> getDataOfConsumer(const std::string& clientName) const = 0;
    virtual std::string dump() const = 0;
    virtual ~IDataPoolStats() = default;
};

}  // namespace zuz
