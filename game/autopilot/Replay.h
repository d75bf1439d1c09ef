#pragma once
// Replays: a run of the game written down so that it plays again exactly. A replay file holds the
// random seed, how the run started (a level as the menu would start it, or a scene), the scene that
// start loads, the input table's names, a snapshot of the preference store, then the combined input
// of every frame with its frame time, and the state hash every 60 frames.
//
// Sections: the file (header, writer, reader) · recording · playing back.
//
// The file is text, one item a line:
//   fireline-replay 1
//   seed 20261222
//   start level Campaign/Shipment/7          (or: start scene TestRange)
//   scene Shipment
//   inputs Horizontal|Vertical|Mouse X|...
//   pref int "Level" 7                        (int, float or string; texts quoted, \" \\ \xHH)
//   frames
//   d 0.016666666666666666                    (the frame time of the frames that follow)
//   f a0=1 b4                                 (one frame's input, see engine/input/input_recording.h)
//   h 60 9f0c3d5e12ab4478                     (the state hash after that many frames)
//   end 3600 9f0c3d5e12ab4478                 (frames in all, and the hash after the last)
// A file without its end line was cut short and is refused, as is another version, a scene this
// game does not have, or a start that loads another scene than the one recorded.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/prefs/prefs_store.h"

namespace autopilot {

// ---- The file ----
inline constexpr int kReplayVersion = 1;

struct ReplayPref {
    fl::PrefType type = fl::PrefType::Int;
    std::string key;
    std::string value;  // as text: a decimal integer, a float that reads back exactly, or the string
};

struct ReplayHeader {
    uint64_t seed = 0;
    std::string startKind;  // "level" or "scene"
    std::string start;      // the level request ("Campaign/Shipment/7") or the scene's name or index
    std::string scene;      // the scene the start loaded
    std::vector<std::string> inputs;  // the virtual inputs' names, in the table's order
    std::vector<ReplayPref> prefs;
};

struct RecordedFrame {
    double dt = 0;
    fl::SourceFrame input;
};

struct ReplayHash {
    uint64_t frame = 0;
    uint64_t hash = 0;
};

struct ReplayFile {
    ReplayHeader header;
    std::vector<RecordedFrame> frames;
    std::vector<ReplayHash> hashes;  // every 60 frames, then the end's
};

// Every key of the store with its type and value.
std::vector<ReplayPref> snapshotPrefs(const fl::PrefsStore& prefs);
// Writes the snapshot into a store (which should be empty: a fresh one in memory). False with the
// reason when a value does not read back (a snapshot from a file is not trusted).
bool restorePrefs(fl::PrefsStore& prefs, const std::vector<ReplayPref>& snapshot, std::string& why);

// Reads a whole replay. Null with one line in `why`: not a replay, another version, a line it cannot
// read (with its number), or a file cut short.
std::optional<ReplayFile> readReplay(std::istream& in, std::string& why);

// ---- Recording ----
// A world service that writes the run as it goes: the header at once, each frame's combined input
// (it taps the input layer), the hash every 60 frames after the frame's updates, and the end line
// when finished (at the latest when the world shuts down). `hashes` (may be null) gets a line per
// hash as "hash <frame> <hex>".
class ReplayRecorder : public fl::Service, public fl::InputFrameTap {
public:
    ReplayRecorder(fl::World& world, std::ostream& file, const ReplayHeader& header, std::ostream* hashes);
    ~ReplayRecorder() override;

    void frameSampled(const fl::Input& input, const fl::SourceFrame& combined, float dt) override;
    void draw(fl::World& world) override;
    void shutdown(fl::World& world) override;
    // Writes the end line (once). Returns the frames recorded.
    uint64_t finish();

private:
    fl::World& world_;
    std::ostream& file_;
    std::ostream* hashes_;
    double lastDt_ = -1;
    uint64_t frames_ = 0;
    bool finished_ = false;
};

// ---- Playing back ----
// A world service that feeds the recorded input as the only input source, one frame per call of
// nextFrame, and checks the hash every 60 frames against the recording. Each hash prints as
// "hash <frame> <hex>", a mismatch also as one error line naming the frame and both hashes.
class ReplayPlayer : public fl::Service {
public:
    ReplayPlayer(fl::World& world, ReplayFile replay, std::ostream& out);
    ~ReplayPlayer() override;

    // Queues the next recorded frame's input and gives its frame time; false when none is left.
    bool nextFrame(double& dt);
    void draw(fl::World& world) override;

    uint64_t framesPlayed() const { return next_; }
    int hashesChecked() const { return checked_; }
    int mismatches() const { return mismatches_; }
    // The first frame whose hash differed, or 0.
    uint64_t firstMismatch() const { return firstMismatch_; }

private:
    void check(uint64_t frame);

    fl::World& world_;
    ReplayFile replay_;
    std::ostream& out_;
    fl::ReplayInput source_;
    size_t next_ = 0;
    size_t nextHash_ = 0;
    int checked_ = 0;
    int mismatches_ = 0;
    uint64_t firstMismatch_ = 0;
};

}  // namespace autopilot
