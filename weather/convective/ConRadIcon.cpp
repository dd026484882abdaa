/*
 * Turns the hazard plane of loaded tiles into lightning and hail icons on a worker thread. New
 * data makes the product request its tiles for each issue time; a tile reported to onTileFile is
 * queued, and the worker takes it through process, which clusters the plane and files the icons
 * under their frame time. collectIcons reads them back and purgeIcons ages them out. mQueueMutex
 * covers the queue and the busy flag, while mIconMutex covers only the icon map, so readers do not
 * wait for clustering. The worker uses these members, so stop has to finish before they are
 * destroyed.
 */
#include "weather/convective/ConRadIcon.h"

#include "flightplan/geodesy/TileIds.h"
#include "framework/files/PathNames.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "weather/convective/Clusters.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/tiledata/TileDataCommon.h"
#include "weather/tiledata/TileTexture.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>

namespace {

using zuz::modules::WXDM;
constexpr std::int64_t kFrameSpan = 300;
constexpr unsigned kHazardPlane = 1;

}  // namespace

template <typename T>
ConRadIcon<T>::ConRadIcon(Zava::IWxDescriptorManager* descriptorManager)
    : CGrid2D<T>(descriptorManager, kSourceType) {
    // Without a descriptor manager no callback is registered, but the worker still starts; tile
    // lookups then give null and no icons arise.
    if (this->mDescriptorManager != nullptr) {
        this->mDescriptorManager->registerCallback(this->mDownloadName,
                                                   Zava::CallbackBinding{this, &ConRadIcon::onNewData});
    }
    if (!mRunning) {
        mThread = std::thread(&ConRadIcon::runningThread, this);
    }
}

template <typename T>
ConRadIcon<T>::~ConRadIcon() {
    // The worker must be joined here at the latest: it uses members of this object, and destroying
    // a joinable std::thread ends the program.
    this->disconnect();
    stop();
}

template <typename T>
void ConRadIcon<T>::stop() {
    {
        // Setting the flag under the queue mutex keeps the worker from missing it between testing
        // its wait condition and falling asleep. Both conditions are then notified, because the
        // worker sleeps on one and waitUntilIdle on the other.
        const std::lock_guard queue(mQueueMutex);
        mStop = true;
    }
    mCondition.notify_all();
    mIdleCondition.notify_all();
    // A repeated call finds the thread already joined and skips this, which the two destructors
    // rely on. The id test keeps the worker from joining itself.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) {
        mThread.join();
    }
}

template <typename T>
void ConRadIcon<T>::onTileFile(const std::string& path, std::int64_t frameTime) {
    std::string name;
    Zava::GetFileBaseName(path, name);
    {
        const std::lock_guard queue(mQueueMutex);
        // The worker finds the tile by its id and frame time; it uses the path only in its error
        // messages.
        mQueue.push_back(WorkItem{path, frameTime, zuz::com::tileIdFromFileName(name)});
    }
    mCondition.notify_one();
}

template <typename T>
bool ConRadIcon<T>::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock queue(mQueueMutex);
    // An empty queue is not enough, because the worker removes a tile before clustering it; mBusy
    // covers that tile. A stopped product also counts as idle and gives true.
    return mIdleCondition.wait_for(queue, timeout, [this] { return mStop || (!mBusy && mQueue.empty()); });
}

template <typename T>
void ConRadIcon<T>::runningThread() {
    ThreadUtils::setCurrentThreadName("ConRadIcon - Running thread");
    ZUZ_LOG(zuz::LOG_DEBG, WXDM, "ConRadIcon::RunningThread - START [Pid:" << ThreadUtils::currentThreadId() << "]");
    mRunning = true;
    // The loop holds this lock at each test of mStop and the queue, and gives it up only while
    // waiting or clustering.
    std::unique_lock queue(mQueueMutex);
    while (!mStop) {
        if (mQueue.empty()) {
            mBusy = false;
            mIdleCondition.notify_all();
            mCondition.wait(queue, [this] { return mStop || !mQueue.empty(); });
            continue;
        }
        const WorkItem item = std::move(mQueue.front());
        mQueue.pop_front();
        mBusy = true;
        // Clustering runs unlocked, so onTileFile can queue further tiles meanwhile; the item was
        // moved out and belongs to this thread alone.
        queue.unlock();
        // An exception leaving a thread function would end the program, so a failing tile is
        // logged and the loop goes on with the next.
        try {
            process(item);
        } catch (const std::exception& e) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, "ConRadIcon: clustering " << item.path << " failed: " << e.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, "ConRadIcon: clustering " << item.path << " failed.");
        }
        queue.lock();
    }
    mQueue.clear();
    mBusy = false;
    queue.unlock();
    mIdleCondition.notify_all();
    mRunning = false;
    ZUZ_LOG(zuz::LOG_DEBG, WXDM, "ConRadIcon::RunningThread - END [Pid:" << ThreadUtils::currentThreadId() << "]");
}

template <typename T>
void ConRadIcon<T>::process(const WorkItem& item) {
    int column = 0;
    int row = 0;
    if (!zuz::com::TileIdToTileIndexes(item.tileId.c_str(), column, row)) {
        column = 0;
        row = 0;
    }
    std::vector<TextProductInfo> icons;
    // Qualified calls: the worker may still run while a derived destructor stops it.
    auto* tile = dynamic_cast<Zava::TileDataCommon<T>*>(
        ConRadIcon::findTileData(this->mDownloadName, item.frameTime, item.frameTime, column, row));
    const std::uint8_t* plane = tile != nullptr ? tile->GetPlaneData(kHazardPlane) : nullptr;
    if (plane != nullptr) {
        const Zava::TileGeometry& geometry = tile->GetGeometry();
        const int width = geometry.columns;
        const int height = geometry.rows;
        // The samples are copied so that clustering reads a buffer of its own; the plane must hold
        // at least width x height values of T.
        std::vector<T> samples(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::memcpy(samples.data(), plane, samples.size() * sizeof(T));
        const LatLonBox& box = geometry.box;
        const double left = std::min(box.west, box.east);
        const double top = std::max(box.north, box.south);
        const double boxWidth = box.east - box.west;
        const double boxHeight = box.north - box.south;
        const auto emit = [&](const Clusters<T>& clusters, std::int32_t symbol, const char* caption) {
            for (const auto& [root, cluster] : clusters.result()) {
                TextProductInfo icon;
                icon.time = item.frameTime;
                icon.symbolIds.push_back(symbol);
                icon.caption = caption;
                // Rows count down from the top edge, and the added 0.5 moves from a cell's edge to
                // its middle. With top 50, a box 10 high and 100 rows, a single cell in row 0 gets
                // latitude 50 - 10 x 0.5 / 100 = 49.95.
                LatLon position(top - boxHeight * (cluster.meanRow + 0.5) / height,
                                left + boxWidth * (cluster.meanColumn + 0.5) / width);
                position.normalize();
                icon.points.push_back(position);
                // The group's area in squared box units: for a 10 by 10 box of 100 by 100 cells,
                // 25 cells give 0.1 x 0.1 x 25 = 0.25.
                icon.measure = (boxHeight / height) * (boxWidth / width) * cluster.count;
                icons.push_back(std::move(icon));
            }
        };
        // Bit 0 marks lightning and bit 1 hail, and each is clustered separately, so a cell of
        // value 3 belongs to one group of either kind.
        emit(Clusters<T>(samples.data(), width, height, [](T sample) { return (sample & 1) != 0; }),
             kLightningSymbol, "LIGHTNING");
        emit(Clusters<T>(samples.data(), width, height, [](T sample) { return ((sample >> 1) & 1) != 0; }),
             kHailSymbol, "HAIL");
    }
    if (!icons.empty()) {
        const std::lock_guard guard(mIconMutex);
        // Tiles of the same frame time share one list, so the new icons are appended rather than
        // replacing those of other tiles.
        auto& frame = mIcons[item.frameTime];
        frame.insert(frame.end(), std::make_move_iterator(icons.begin()), std::make_move_iterator(icons.end()));
    }
    // This also runs when the tile gave no icons. The icon lock is already released, so an
    // observer may call collectIcons from its callback.
    CBasicData::notifyObservers();
}

template <typename T>
void ConRadIcon<T>::collectIcons(std::vector<TextProductInfo>& records, std::int64_t time) {
    const std::lock_guard guard(mIconMutex);
    // Stepping back from the first later frame gives the newest one not after the time. With
    // frames 1000 and 1300, time 1299 yields frame 1000, while 1600 yields nothing, as 1300 has
    // expired.
    auto it = mIcons.upper_bound(time);
    if (it == mIcons.begin()) {
        return;
    }
    --it;
    if (time < it->first + kFrameSpan) {
        records.insert(records.end(), it->second.begin(), it->second.end());
    }
}

template <typename T>
void ConRadIcon<T>::purgeIcons() {
    bool dropped = false;
    {
        const std::lock_guard guard(mIconMutex);
        const std::int64_t now = currentTime();
        // The map is ordered by time, so the loop can stop at the first frame young enough to
        // keep.
        for (auto it = mIcons.begin(); it != mIcons.end() && now - it->first > kKeepSeconds;) {
            it = mIcons.erase(it);
            dropped = true;
        }
    }
    if (dropped) {
        this->notifyObservers();
    }
}

template <typename T>
void ConRadIcon<T>::onNewData(void* context) { static_cast<ConRadIcon*>(context)->requestAllTiles(); }

template <typename T>
void ConRadIcon<T>::requestAllTiles() {
    if (this->mDescriptorManager == nullptr) {
        return;
    }
    std::vector<std::int64_t> issues;
    this->getIssueTimes(issues);
    for (int row = 0; row < CBasicData::kRows; ++row) {
        for (int column = 0; column < CBasicData::kColumns; ++column) {
            // Row 3 and column 5 give the id "23-5".
            const std::string tileId = "2" + std::to_string(row) + "-" + std::to_string(column);
            for (const std::int64_t issue : issues) {
                // The descriptor observer the data manager gave this product sees the tile's
                // descriptor file when this request is the first to load the tile.
                this->mDescriptorManager->getTileData(this->mDownloadName, issue, issue, tileId, this,
                                                      this->mDescriptorObserver);
            }
        }
    }
}

template <typename T>
bool ConRadIcon<T>::getTextureData(int column, int row, TextureDataInfo<T>& info, std::int64_t referenceTime,
                                   std::int64_t frameTime) {
    auto* tile = dynamic_cast<Zava::TileDataCommon<T>*>(
        findTileData(this->mDownloadName, referenceTime, frameTime, column, row));
    return Zava::copyPlaneToTexture(tile, kHazardPlane, info);
}

template <typename T>
bool ConRadIcon<T>::getValueAt(float latitude, float longitude, T* out, std::int64_t referenceTime,
                               std::int64_t frameTime) {
    auto* tile = dynamic_cast<Zava::TileDataCommon<T>*>(
        findTileDataAt(this->mDownloadName, referenceTime, frameTime, latitude, longitude));
    // A missing tile, a tile of another sample type or a null out gives false before GetValue is
    // reached.
    return tile != nullptr && out != nullptr && tile->GetValue(latitude, longitude, out, kHazardPlane);
}

template <typename T>
Zava::BaseTileData* ConRadIcon<T>::findTileData(const std::string& name, std::int64_t referenceTime,
                                                std::int64_t frameTime, int column, int row) {
    return this->mDescriptorManager
               ? this->mDescriptorManager->getTileData(name, referenceTime, frameTime, column, row, nullptr, nullptr)
               : nullptr;
}

template <typename T>
Zava::BaseTileData* ConRadIcon<T>::findTileDataAt(const std::string& name, std::int64_t referenceTime,
                                                  std::int64_t frameTime, double latitude, double longitude) {
    return this->mDescriptorManager ? this->mDescriptorManager->getTileDataAt(name, referenceTime, frameTime,
                                                                              latitude, longitude, nullptr, nullptr)
                                    : nullptr;
}

template class ConRadIcon<unsigned char>;

// Joins the worker while the object is still whole; the base destructor then repeats both steps
// without effect on the thread.
ConRadIcon_01::~ConRadIcon_01() {
    disconnect();
    stop();
}
