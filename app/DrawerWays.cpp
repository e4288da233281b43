/*
 * Registers the user's drawers as ways and later times them, with the libraries loaded only in
 * worker processes. AddDrawerWays has a worker describe each library, then checks key and room
 * before adding the way. During a run, TDrawerWorkers keeps one worker per way: Time, Batch and
 * OnePass get it from WorkerOf, which starts it when there is no live session. A worker's failure
 * drops the session and goes on as TWayFailed, so a later call for that way starts afresh.
 */
#include "app/DrawerWays.h"

#include "loaded/LoadedDrawer.h"
#include "runtime/VisibleText.h"

#include <QCryptographicHash>
#include <QFile>


namespace varnel {

std::optional<std::string> FileSha256(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end and gives false if reading fails, so a partly read file
    // yields no hash.
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex().toStdString();
}

// A refusal skips only its own drawer; the ways already added stay in the table.
std::vector<TMeasuredWay> AddDrawerWays(const std::vector<TDrawerChoice>& drawers, std::vector<std::string>& refusals)
{
    std::vector<TMeasuredWay> added;
    for (const TDrawerChoice& drawer : drawers) {
        const std::string label =
            (drawer.Key.empty() ? std::string() : VisibleText(drawer.Key) + ": ") + VisibleText(drawer.Path);
        // Checked first, so that a bare name costs no worker process.
        if (!NamesAFile(drawer.Path)) {
            refusals.push_back(label + " " + BareNameRefusal(drawer.Path));
            continue;
        }
        try {
            TWorkerBuild describer(ThisProgram(), label);
            // The worker's own key for it: a key of the table's is no drawer's.
            describer.Load("drawer", drawer.Path);
            // Describing comes before the key check because a drawer given without a key takes the
            // library's own name as its key.
            const TLibrary library = describer.Describe();
            const std::optional<std::string> sha = FileSha256(drawer.Path);
            if (!sha) {
                refusals.push_back(label + " cannot be read");
                continue;
            }
            const std::string key = drawer.Key.empty() ? library.Name : drawer.Key;
            // The ways added earlier in this loop count too: the same library named twice without
            // keys is refused the second time.
            if (WayKeyed(key)) {
                refusals.push_back(label + ": another way has the key " + VisibleText(key) +
                                   "; give the drawer a key of its own, as mine=" + VisibleText(drawer.Path));
                continue;
            }
            if (AllWays().size() == WayCount) {
                refusals.push_back(label + ": more than " + std::to_string(MostLoadedWays) +
                                   " drawers; this one is left out");
                continue;
            }
            // Its key names it in the reports too: two versions of one drawer give the same name.
            added.push_back(AddLoadedWay({key, key, drawer.Path, *sha}));
        } catch (const TDrawerRefusedBy& refused) {
            refusals.push_back(label + " " + refused.what());
        } catch (const TWorkerFailure& failed) {
            refusals.push_back(failed.what());
        }
    }
    return added;
}

// `way` must be a loaded way, since its Loaded is read unchecked. The reference stays good while
// other ways are added, as a std::map does not move its elements.
TDrawerWorkers::TWorker& TDrawerWorkers::WorkerOf(TMeasuredWay way)
{
    auto found = workers_.find(way);
    if (found != workers_.end() && found->second.Session)
        return found->second;
    const TLoadedWay& loaded = *WayOf(way).Loaded;
    TWorker worker;
    worker.Build = std::make_unique<TWorkerBuild>(ThisProgram(), std::string(WayKey(way)) + ": the drawer");
    worker.Build->Load(loaded.Key, loaded.Path);
    TMeasurementPlan plan = plan_;
    // Replaces the plan's ways with the two buttons and this one: the worker has loaded no other
    // drawer, so it could not draw the plan's other loaded ways.
    plan.Ways = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, way};
    try {
        worker.Session = sweep_ ? worker.Build->StartSweep(plan) : worker.Build->Start(plan);
    } catch (const TDrawerRefusedBy& refused) {
        throw TWayFailed(std::string(WayKey(way)) + ": " + VisibleText(loaded.Path) + " " + refused.what());
    } catch (const TWorkerFailure& failed) {
        throw TWayFailed(failed.what());
    }
    // Stored only once the session has started, so a failed start leaves no new entry. An entry
    // whose session was dropped is replaced, build and all.
    return workers_[way] = std::move(worker);
}

std::optional<TSample> TDrawerWorkers::Time(TMeasuredWay way)
{
    TWorker& worker = WorkerOf(way);
    std::string failure;
    std::optional<TWorkerTiming> timing;
    try {
        timing = worker.Session->Time(way, failure);
    } catch (const TWorkerFailure& failed) {
        worker.Session.reset();
        throw TWayFailed(failed.what());
    }
    // A timing can fail in two ways: the worker itself fails and throws, or it answers without a
    // timing and gives the reason in `failure`. Both end the session.
    if (!timing) {
        worker.Session.reset();
        throw TWayFailed(failure);
    }
    return timing->Sample;
}

std::int64_t TDrawerWorkers::Batch(TMeasuredWay way, int length, const TBatch& batch)
{
    TWorker& worker = WorkerOf(way);
    try {
        return worker.Session->Batch(way, length, batch);
    } catch (const TWorkerFailure& failed) {
        // Without this reset, WorkerOf would hand out the failed session again.
        worker.Session.reset();
        throw TWayFailed(failed.what());
    }
}

TPixelMask TDrawerWorkers::OnePass(TMeasuredWay way)
{
    TWorker& worker = WorkerOf(way);
    try {
        return worker.Session->Pixels(way);
    } catch (const TWorkerFailure& failed) {
        worker.Session.reset();
        throw TWayFailed(failed.what());
    }
}

// Starts no worker. The build outlives a dropped session, so a way that failed midway still gives
// its description; one whose worker never started gives the table's name and an empty version.
TLibrary TDrawerWorkers::Library(TMeasuredWay way) const
{
    const auto found = workers_.find(way);
    return found != workers_.end() ? found->second.Build->Described() : TLibrary{std::string(WayOf(way).Name), ""};
}

} // namespace varnel
