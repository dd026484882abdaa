/*
 * Sorts SRV records stably, so those equal in priority and weight keep their order of arrival.
 */
#include "platform/dns/SrvRecord.h"

#include <algorithm>

void sortSrvRecords(SrvRecordList& records) {
    std::stable_sort(records.begin(), records.end(), [](const SrvRecord& a, const SrvRecord& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.weight > b.weight;
    });
}
