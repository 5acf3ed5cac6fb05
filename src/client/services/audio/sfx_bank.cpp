/*
 * Renders every take of the catalogue and turns the samples into clips that players fetch by id.
 * The constructor lists the jobs, RenderNext takes them in order and queues samples, and Pump
 * moves those into the clip slots under a per-frame limit. The mutex guards the job index and the
 * finished queue, which both sides touch; the clip slots and build counters belong to the pumping
 * side.
 */
#include "client/services/audio/sfx_bank.h"

#include <algorithm>
#include <string>

#include "client/services/audio/sfx_catalog.h"
#include "client/services/audio/sfx_synth.h"
#include "host/audio/audio_clip.h"

namespace tarvik {
namespace {

// A job code packs the id and the take: id * 8 + variant.
constexpr int VariantsPerCode = 8;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

float CutoffOf(SfxBus bus) {
    switch (bus) {
        case SfxBus::Sfx:
            return 5000.0f;
        case SfxBus::Ui:
            return 3500.0f;
        case SfxBus::Music:
            return 4200.0f;
        case SfxBus::Ambience:
            return 4500.0f;
    }
    return 5000.0f;
}

// A lasting empty pointer, so that Get can return a reference even when it finds nothing.
const std::shared_ptr<const AudioClip>& NoClip() {
    static const std::shared_ptr<const AudioClip> none;
    return none;
}

}  // namespace

SfxBank::SfxBank() {
    const auto& all = SfxCatalog::All();
    for (int id = 0; id < SfxCount; ++id) {
        // At least one slot per id keeps the modulo in Get from dividing by zero. Variants must
        // not exceed 8, or codes collide: id 0 take 8 would equal id 1 take 0.
        int slots = std::max(1, all[static_cast<std::size_t>(id)].Variants);
        _clips[static_cast<std::size_t>(id)].resize(static_cast<std::size_t>(slots));
        for (int variant = 0; variant < slots; ++variant) {
            _jobs.push_back(id * VariantsPerCode + variant);
        }
    }
}

SfxBank::~SfxBank() {
    // Stop comes first, so that Join waits for the current take and not for all remaining ones.
    Stop();
    _worker.Join();
}

void SfxBank::Start() {
    if (!_since) {
        _since = Clock::now();
    }
    _worker.Start("TarvikSfxSynth", "[TarvikAudio] synth worker stopped: ", [this] { return RenderNext(); });
}

void SfxBank::Stop() {
    _stop.store(true, std::memory_order_seq_cst);
}

bool SfxBank::RenderNext() {
    if (_stop.load(std::memory_order_seq_cst)) {
        return false;
    }
    int code = 0;
    {
        std::lock_guard lock(_lock);
        if (_nextJob >= _jobs.size()) {
            return false;
        }
        code = _jobs[_nextJob];
        ++_nextJob;
    }
    int id = code / VariantsPerCode;
    int variant = code % VariantsPerCode;
    // Synthesis runs outside the lock, so Pump and Queued don't wait for a whole take.
    std::vector<float> samples = Render(id, variant);
    std::lock_guard lock(_lock);
    _done.push_back(Done{.Id = id, .Variant = variant, .Data = std::move(samples)});
    return true;
}

void SfxBank::Pump() {
    _worker.Slice();
    if (_built >= Total()) {
        return;
    }
    int before = _built;
    Clock::time_point started = Clock::now();
    for (int made = 0; made < MaxClipsPerFrame; ++made) {
        Done done;
        {
            std::lock_guard lock(_lock);
            if (_done.empty()) {
                break;
            }
            done = std::move(_done.front());
            _done.pop_front();
        }
        MakeClip(done);
        ++_built;
        // The time is checked after a clip is made, so even a slow clip cannot stall the build:
        // each pump with a waiting take finishes at least one.
        if (MillisecondsSince(started) >= FrameBudgetMs) {
            break;
        }
    }
    if (_built == before) {
        return;
    }
    ++_pumpFrames;
    _maxPumpMs = std::max(_maxPumpMs, MillisecondsSince(started));
    if (_built >= Total() && _since) {
        _buildSeconds = std::chrono::duration<double>(Clock::now() - *_since).count();
    }
}

void SfxBank::MakeClip(Done& done) {
    const SfxEntry& entry = SfxCatalog::All()[static_cast<std::size_t>(done.Id)];
    std::string name = std::string(entry.Key) + "_" + std::to_string(done.Variant);
    _clips[static_cast<std::size_t>(done.Id)][static_cast<std::size_t>(done.Variant)] =
        AudioClip::Create(std::move(name), std::move(done.Data), SfxSynth::Rate);
}

const std::shared_ptr<const AudioClip>& SfxBank::Get(SfxId id, int pick) const {
    auto index = static_cast<std::size_t>(id);
    if (index >= _clips.size()) {
        return NoClip();
    }
    const auto& slots = _clips[index];
    int count = static_cast<int>(slots.size());
    // Handles negative picks: with 3 takes, -1 % 3 is -1, plus 3 gives 2, the last take.
    int first = ((pick % count) + count) % count;
    for (int step = 0; step < count; ++step) {
        const auto& clip = slots[static_cast<std::size_t>((first + step) % count)];
        if (clip) {
            return clip;
        }
    }
    return NoClip();
}

bool SfxBank::Has(SfxId id) const {
    return Get(id, 0) != nullptr;
}

int SfxBank::Queued() const {
    std::lock_guard lock(_lock);
    return static_cast<int>(_done.size());
}

void SfxBank::WaitForWorker() {
    _worker.Join();
}

std::uint32_t SfxBank::SeedOf(int id, int variant) {
    // Unsigned arithmetic wraps without undefined behaviour. Id 2, take 1 sums to 104729 + 15838 +
    // 17 = 120584 before the XOR, so a take gets the same seed on every run.
    std::uint32_t sum = static_cast<std::uint32_t>(variant) * 104729u + static_cast<std::uint32_t>(id) * 7919u + 17u;
    return sum ^ 0x51ED270Bu;
}

float SfxBank::PitchOf(int variant) {
    if (variant == 0) {
        return 1.0f;
    }
    return variant == 1 ? 1.04f : 0.96f;
}

std::vector<float> SfxBank::Render(int id, int variant) {
    // Unlike the unchecked indexing elsewhere, at() throws for an id outside the table.
    const SfxEntry& entry = SfxCatalog::All().at(static_cast<std::size_t>(id));
    std::vector<float> samples = entry.Recipe(SeedOf(id, variant), PitchOf(variant));
    return SfxSynth::VoiceEffect(std::move(samples), CutoffOf(entry.Bus), entry.Loop);
}

}  // namespace tarvik
