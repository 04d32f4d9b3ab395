/*
 * Plays the game's effects, ambience loops and streamed music through OpenAL, with a silent or
 * on-request loopback output when no device is used. Set-up has two halves: loadEverything opens
 * the output and decodes files, possibly on its own thread, and finishSetup then sets volumes and
 * starts the loops and the first track on the caller's thread. Until that hand-over is finished,
 * loading() holds the play methods off the sounds. Once loaded, update runs per frame: it takes
 * the game time, advances fades, refills the music queue and moves ambience gains toward what is
 * on screen. The playing track is named by currentSongIndex in the settings, an index into the
 * tracks that loaded.
 */
#include "audio/AudioManager.h"
#include "audio/KeptSounds.h"

#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "base/Log.h"
#include "base/StartUpStages.h"
#include "model/Entity.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace Process {

namespace {

// The order matters: the saved song index counts through the tracks that loaded from this list, in
// this sequence. Inserting or removing an entry makes a saved index mean another song.
constexpr const char* kPlaylist[] = {
    "first_light.ogg",  "young_roots.ogg", "leaf_fall.ogg",   "evening.ogg",    "stillwater.ogg",
    "hillside.ogg",     "slow_rain.ogg",   "high_clouds.ogg", "bright_day.ogg", "meadow_song.ogg",
    "ember_light.ogg",  "light_wind.ogg",  "spring_buds.ogg", "clover.ogg",     "river_bend.ogg",
    "under_canopy.ogg", "deep_woods.ogg",
};

// Searched in this order until one audible walker is found, so the order affects only the cost of
// the search. Single animals are exempted through the walkerIsSilent tests.
constexpr EntityType kWalkers[] = {
    EntityType::Squirrel,  EntityType::Deer,     EntityType::Bear,   EntityType::Moose,
    EntityType::Fox,       EntityType::WildBoar, EntityType::Beaver, EntityType::Wolf,
    EntityType::Lynx,      EntityType::Badger,   EntityType::Marten, EntityType::Reindeer,
    EntityType::Wolverine, EntityType::Hedgehog,
};
constexpr EntityType kBuzzers[] = {EntityType::Bee, EntityType::Housefly, EntityType::Mosquito,
                                   EntityType::Dragonfly, EntityType::Bumblebee};
// Being listed here is not enough to be heard: a type also needs a test in isDigging, because
// Holds answers false for a type without one.
constexpr EntityType kDiggers[] = {EntityType::Vole, EntityType::Badger};

// The music queue: about 0.75 s of a 22 kHz track in four buffers, refilled as each one finishes;
// one refill decodes a fifth of a second, well within a frame.
constexpr int32_t kMusicBufferCount = 4;
// Counted per channel, so a stereo buffer holds 8192 samples. At 44.1 kHz the same four buffers
// last only about 0.37 s.
constexpr int32_t kMusicBufferFrames = 4096;
// A fade shorter than a frame is applied at once.
constexpr float kInstantFade = 0.02f;

// The manager hands its device, context and decoder around as untyped pointers; these three casts
// are right only for a handle that came from the matching open call.
ALCdevice* Device(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Context(void* c) {
    return static_cast<ALCcontext*>(c);
}
stb_vorbis* Decoder(void* d) {
    return static_cast<stb_vorbis*>(d);
}

// Opening at the end makes tellg give the size. An empty file counts as a success with no bytes,
// so a caller that needs content has to check for it or let the decoder reject it.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    // In one read of the file's size: copied a byte at a time, the sounds were a good share of a start.
    const std::streamoff size = file.tellg();
    // The seek back to the start is part of the condition, so a stream that reports a size but
    // cannot rewind also takes the slow path.
    if (size < 0 || !file.seekg(0)) {
        // No size to be had (not a plain file): read to its end.
        file.clear();
        // The state has to be cleared first, since a stream in a failed state ignores reads.
        file.seekg(0);
        out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return !file.bad();
    }
    out.resize(static_cast<size_t>(size));
    if (size > 0) {
        file.read(reinterpret_cast<char*>(out.data()), size);
        // A file that shrank since its size was taken keeps what was read.
        out.resize(static_cast<size_t>(file.gcount()));
    }
    // Reading fewer bytes than asked sets the fail and end flags but not the bad flag, so only a
    // real read error is reported here.
    return !file.bad();
}

// Positive remainder; a playlist of n tracks never divides by zero because callers check n > 0.
int32_t Wrap(int32_t value, int32_t n) {
    // The remainder in C++ takes the sign of the value, hence the added n: for -1 and 17 it is -1,
    // then 16, and the last remainder leaves 16.
    return ((value % n) + n) % n;
}

// The world box overlaps the view rectangle, all comparisons strict.
struct ViewRect {
    vec2 topLeft, bottomRight;
    bool overlaps(const Entity& e) const {
        // A box that only touches the edge is outside. A box without size that lies strictly
        // inside still overlaps, which is why the insect search also asks HasSize.
        return e.boundsMin.x < bottomRight.x && topLeft.x < e.boundsMax.x && e.boundsMin.y < bottomRight.y &&
               topLeft.y < e.boundsMax.y;
    }
};

bool HasSize(const Entity& e) {
    return e.boundsMin.x != e.boundsMax.x || e.boundsMin.y != e.boundsMax.y;
}

// Visits the entities of one type until the visitor returns true. A visitor that returns false
// throughout sees them all, which is how the fires are counted.
template <class Visit> bool AnyOfType(TreeGameState& state, EntityType type, Visit&& visit) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    // A type whose record has no iteration functions has nothing to visit; calling them unset
    // would fail.
    if (!record.begin || !record.end) return false;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        if (visit(*it)) return true;
    return false;
}

// A type with no test, or with an empty one, gives false. For walkerIsSilent that means the animal
// is heard, for isDigging that it does not dig.
bool Holds(const std::unordered_map<EntityType, AudioManager::EntityTest>& tests, EntityType type,
           const Entity& e) {
    const auto found = tests.find(type);
    return found != tests.end() && found->second != nullptr && found->second(e);
}

} // namespace

// Effects get quieter as the camera zooms out, but not below half. A scale of 1 or more gives 1,
// 0.5 gives about 0.67, and 0.25 or less gives 0.5.
float AudioZoomFactor(float perceivedCameraScale) {
    return std::max(std::min(1.0f + (perceivedCameraScale - 1.0f) * 0.6666667f, 1.0f), 0.5f);
}

// Only the presence of a fire counts here; further fires raise the other loop through
// IntenseFireLoopTarget.
float FireLoopTarget(int32_t firesOnScreen) {
    return static_cast<float>(std::clamp(firesOnScreen, 0, 1));
}

// Up to seven fires the result is clamped to 0. The eighth gives 1/11, about 0.09, and from
// eighteen on (11/11) it stays at 1.
float IntenseFireLoopTarget(int32_t firesOnScreen) {
    return std::clamp((firesOnScreen - 7) * 0.09090909f, 0.0f, 1.0f);
}

// A plain step between 120 and 121 beetles; the slow easing in updateAmbience turns it into a
// gradual rise.
float BarkBeetleLoopTarget(int32_t beetles) {
    return beetles > 120 ? 0.4f : 0.0f;
}

// With 17 tracks a last index of 16 wraps to 0, and 40 gives 41 % 17 = 7. The clamp catches
// negative remainders: -5 gives -4, which becomes 0. Without tracks the index is returned
// unchanged, which also avoids a division by zero.
int32_t FirstSongIndex(int32_t lastIndex, int32_t trackCount) {
    if (trackCount <= 0) return lastIndex;
    return std::clamp((lastIndex + 1) % trackCount, 0, trackCount - 1);
}

// Turns "first_light.ogg" into "First Light". The name is cut at its first dot; without a dot,
// find returns npos and the whole name is kept.
std::string SongDisplayName(const std::string& fileName) {
    std::string name = fileName.substr(0, fileName.find('.'));
    bool upper = true;
    for (char& c : name) {
        if (c == '_') {
            c = ' ';
            upper = true;
        } else if (upper) {
            // The conversion to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char can hold.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            upper = false;
        }
    }
    return name;
}

// ----------------------------------------------------------------------------- set-up and teardown

AudioManager::~AudioManager() {
    // The loader writes to this object's members, so it has to end before they are torn down;
    // destroying a thread that is still joinable would also end the program.
    if (loader.joinable()) loader.join();
    if (context == nullptr) return;
    alcMakeContextCurrent(Context(context));
    // Stops the source and detaches its buffers. OpenAL refuses to delete a buffer that a source
    // still uses, so the sources go first and the buffers after them.
    stopSong();
    for (Sound* sound : allSounds())
        if (sound->source != 0) alDeleteSources(1, &sound->source);
    if (musicSource != 0) alDeleteSources(1, &musicSource);
    if (!musicBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(musicBuffers.size()), musicBuffers.data());
    if (!ownedBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(ownedBuffers.size()), ownedBuffers.data());
    // The context is released before it is destroyed, and the device is closed last because the
    // context belongs to it.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context));
    alcCloseDevice(Device(device));
}

// Tries the default device when that is asked for, then falls back to loopback. On success the new
// context is current. A failed attempt clears both handles, and a null context is what later
// methods test to do nothing.
bool AudioManager::openOutput() {
    if (output == AudioOutput::Default) {
        device = alcOpenDevice(nullptr);
        if (device != nullptr) {
            context = alcCreateContext(Device(device), nullptr);
            if (context != nullptr && alcMakeContextCurrent(Context(context))) {
                LOG_INFO("Audio output: {:s}", alcGetString(Device(device), ALC_DEVICE_SPECIFIER));
                return true;
            }
            LOG_ERROR("The audio device opened but refused a context; trying the loopback device");
            // The context goes before the device it was made on, and both handles are cleared so
            // that the loopback attempt below starts afresh.
            if (context != nullptr) alcDestroyContext(Context(context));
            alcCloseDevice(Device(device));
            context = device = nullptr;
        } else {
            LOG_WARN("No audio device could be opened; the game runs with a silent loopback output");
        }
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        LOG_ERROR("No audio device and no loopback output: the game runs without sound");
        return false;
    }
    // Loopback is an extension, so its functions are not linked directly but looked up by name at
    // run time.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    device = openLoopback != nullptr ? openLoopback(nullptr) : nullptr;
    if (device == nullptr) {
        LOG_ERROR("The loopback audio output could not be opened: the game runs without sound");
        return false;
    }
    // Pairs of name and value, ended by a zero. Stereo 16-bit must stay in step with the render
    // code, which provides two int16_t values for each frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 OutputRate,
                                 0};
    context = alcCreateContext(Device(device), attributes);
    if (context == nullptr || !alcMakeContextCurrent(Context(context))) {
        LOG_ERROR("The loopback audio output refused a context: the game runs without sound");
        if (context != nullptr) alcDestroyContext(Context(context));
        alcCloseDevice(Device(device));
        context = device = nullptr;
        return false;
    }
    loopback = true;
    // A loopback that stands in for a missing card is rendered by update as game time passes,
    // because nothing else would consume it and the sounds would never end. One that was asked for
    // waits for renderLoopback.
    driveLoopbackFromClock = output == AudioOutput::Default;
    LOG_INFO("Audio output: loopback ({:s})",
             driveLoopbackFromClock ? "silent, follows the frame clock" : "rendered on request");
    return true;
}

void AudioManager::setup(TreeGameState& state) {
    soundVolume = state.settings.soundVolume;
    musicVolume = state.settings.musicVolume;
    if (assetFolder.empty()) assetFolder = AssetFolder();
    if (!assetFolder.empty() && assetFolder.back() != '/') assetFolder += '/';
    // The first track is the one after the last run's, chosen now so the settings hold it from the
    // start; with no playlist the setting stays as it is.
    int32_t tracks = 0;
    // Counts the files that exist, not those that decode, because decoding comes later.
    // finishSetup therefore checks the index again against the tracks that really loaded.
    for (const char* track : kPlaylist) {
        std::error_code error;
        if (std::filesystem::is_regular_file(assetFolder + "audio/music/" + track, error)) ++tracks;
    }
    state.settings.currentSongIndex = FirstSongIndex(state.settings.currentSongIndex, tracks);
    // Only a mark is left here; update starts the thread through advanceLoading, and finishLoading
    // can do the work at once instead.
    if (loadInBackground) {
        loadPending = true;
        return;
    }
    loadEverything();
    finishSetup(state);
}

// Opening the output and decoding every effect take a few tenths of a second; in the background this
// runs on a thread of its own while nothing else touches the manager's output and sounds.
void AudioManager::loadEverything() {
    // Without an output the sound and song lists stay empty and the context null, and finishSetup
    // returns at once.
    if (!openOutput()) return;

    // Five sources on one decoded buffer, so up to five plays can overlap; playTree goes round
    // them.
    for (int32_t i = 0; i < 5; ++i)
        treeSounds.push_back(loadSound("tree.ogg", false));
    rainSound = loadSound("rain.ogg", true);
    birdSound = loadSound("bird.ogg", true);
    snowSound = loadSound("snow.ogg", true);
    walkingSound = loadSound("walking.ogg", true);
    fireSound = loadSound("fire.ogg", true);
    fireIntenseSound = loadSound("fire_intense.ogg", true);
    chewingSound = loadSound("chewing.ogg", false);
    fishEatingSound = loadSound("fish_eating.ogg", false);
    celebrationSound = loadSound("celebration.ogg", false);
    diggingSound = loadSound("digging.ogg", true);
    beeSound = loadSound("bee.ogg", true);
    barkBeetleSound = loadSound("bark_beetle.ogg", true);
    woodpeckerSound = loadSound("woodpecker.ogg", false);
    attackSound = loadSound("attack.ogg", false);
    for (int32_t n = 1; n <= 4; ++n)
        wolfHowlSounds.push_back(loadSound("wolf_howl" + std::to_string(n) + ".ogg", false));
    buildSounds.reserve(16);
    // Sixteen instances over four recordings: k = 0 and k = 4 both load build1, so each recording
    // can sound four times at once.
    for (int32_t k = 0; k < 16; ++k)
        buildSounds.push_back(loadSound("build" + std::to_string(k % 4 + 1) + ".ogg", false));
    lightningSounds.reserve(3);
    for (int32_t n = 1; n <= 3; ++n)
        lightningSounds.push_back(loadSound("lightning" + std::to_string(n) + ".ogg", false));

    // The music has one source and a fixed set of buffers that are reused from track to track;
    // stopSong detaches them before startSong fills them again.
    alGenSources(1, &musicSource);
    musicBuffers.resize(kMusicBufferCount);
    alGenBuffers(kMusicBufferCount, musicBuffers.data());
    songs.reserve(std::size(kPlaylist));
    songNames.reserve(std::size(kPlaylist));
    for (const char* track : kPlaylist)
        loadSong(track);
    LOG_INFO("Audio ready: {:d} music tracks, {:.3f} s after the process started", static_cast<int>(songs.size()),
             SecondsSinceProcessStart());
}

// What needs the settings and sets the sounds going: on the main thread once everything is loaded.
void AudioManager::finishSetup(TreeGameState& state) {
    if (context == nullptr) return;
    activate();
    // The check covers a list shorter than setup counted: with 17 files present but 16 decoded,
    // index 16 wraps to 0.
    if (!songs.empty()) {
        // A track whose file is there but does not decode is left out, which shortens the list.
        int32_t& index = state.settings.currentSongIndex;
        if (index < 0 || index >= static_cast<int32_t>(songs.size())) index = Wrap(index, static_cast<int32_t>(songs.size()));
        startSong(index);
    } else {
        LOG_ERROR("No music track could be loaded from '{:s}audio/music/': the game plays no music",
                  assetFolder);
    }

    // The ambience loops begin at zero volume and run for good from the end of this method on;
    // updateAmbience changes only their gain. The digging loop is left out because playDigging and
    // stopDigging start and stop it.
    for (Sound* loop : {&rainSound, &birdSound, &snowSound, &walkingSound, &fireSound, &fireIntenseSound,
                        &beeSound, &barkBeetleSound})
        setVolume(*loop, 0.0f);
    // The levels from here on are base volumes. playTree, playBuildAt, playCelebration,
    // playLightning and playWoodpecker rely on them, while the attack, chewing, fish eating and
    // digging methods set their own again, scaled by the zoom.
    for (Sound& tree : treeSounds)
        setVolume(tree, 0.2f);
    setVolume(chewingSound, 0.15f);
    setVolume(fishEatingSound, 0.4f);
    setVolume(diggingSound, 0.3f);
    setVolume(celebrationSound, 0.33f);
    setVolume(woodpeckerSound, 0.3f);
    setVolume(attackSound, 0.5f);
    for (Sound& howl : wolfHowlSounds)
        setVolume(howl, 1.0f);
    for (Sound& build : buildSounds)
        setVolume(build, 0.3f);
    for (Sound& thunder : lightningSounds)
        setVolume(thunder, 0.3f);
    // Started only after the volumes are set, so no loop is heard before its ambience calls for
    // it.
    for (Sound* loop : {&rainSound, &birdSound, &snowSound, &walkingSound, &fireSound, &fireIntenseSound,
                        &beeSound, &barkBeetleSound})
        if (loop->loaded()) alSourcePlay(loop->source);
}

// Stays true after the thread has done its work until it has been joined, so finishSetup can be
// reached before others use the sounds. Methods that touch sounds or OpenAL ask this first, since
// the loader may be changing the same members.
bool AudioManager::loading() const {
    return loadPending || loader.joinable();
}

// Blocks until everything is ready: a load not yet started runs on the calling thread, a running
// one is waited for. When nothing is being loaded it does nothing.
void AudioManager::finishLoading(TreeGameState& state) {
    if (loadPending) {
        loadPending = false;
        loadEverything();
        finishSetup(state);
        return;
    }
    if (!loader.joinable()) return;
    loader.join();
    finishSetup(state);
}

// Drops a load that has not begun, or waits for a running one. Unlike finishLoading it leaves out
// finishSetup, so no volumes are set and no loops are started.
void AudioManager::endLoading() {
    loadPending = false;
    if (loader.joinable()) loader.join();
}

// Called by update: starts the background load once the first frame is out, and takes it over when done.
bool AudioManager::advanceLoading(TreeGameState& state) {
    // Returns true only when no load is outstanding, which is what lets update go on to the
    // sounds.
    if (loadPending) {
        // The count is compared before it is lowered: a value of 1 lets one call pass, and the
        // second call starts the thread.
        if (framesBeforeLoading-- > 0) return false;
        loadPending = false;
        // Reset before the thread exists and set as its last act. Reading true therefore means
        // that all the loader wrote is visible here, and the join that follows hardly waits.
        loaded.store(false);
        loader = std::thread([this] {
            loadEverything();
            loaded.store(true);
        });
        return false;
    }
    if (!loader.joinable()) return true;
    if (!loaded.load()) return false;
    loader.join();
    finishSetup(state);
    return true;
}

namespace {

// A sound file as decoded, with what identified the file then.
struct KeptSound {
    std::uintmax_t fileSize = 0;
    std::filesystem::file_time_type written;
    int channels = 0;
    int rate = 0;
    std::vector<short> samples;
};

// The mutex guards both the switch and the map, since managers may load on threads of their own.
// Keeping is off until KeepDecodedSounds turns it on.
struct KeptSounds {
    std::mutex mutex;
    bool keep = false;
    std::map<std::string, KeptSound> byPath;
};

// Nothing to put back between tests: a kept sound is taken only while its file is unchanged, so it is
// always what decoding the file now would give.
KeptSounds& SoundsKeptForTheProcess() {
    // A local static is built once on first use, even when several threads arrive together.
    static KeptSounds kept;
    return kept;
}

// The file's size and modification time; false when it has none (gone, not a plain file).
bool FileIdentity(const std::string& path, std::uintmax_t& size, std::filesystem::file_time_type& written) {
    // The error_code forms report a missing file through the return value instead of throwing.
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error) return false;
    written = std::filesystem::last_write_time(path, error);
    return !error;
}

} // namespace

void KeepDecodedSounds(bool keep) {
    KeptSounds& kept = SoundsKeptForTheProcess();
    const std::lock_guard lock(kept.mutex);
    kept.keep = keep;
    // Switching off also frees the samples. Buffers already filled from them are unaffected, as
    // OpenAL holds its own copy.
    if (!keep) kept.byPath.clear();
}

// Decodes a file once; later instances of the same file share the buffer. 0 when it cannot be read.
uint32_t AudioManager::decodedBuffer(const std::string& path) {
    // Failures are remembered too, as 0, so a missing file that several instances share is read
    // and logged once.
    if (const auto found = bufferByFile.find(path); found != bufferByFile.end()) return found->second;
    uint32_t buffer = 0;
    KeptSounds& kept = SoundsKeptForTheProcess();
    std::uintmax_t fileSize = 0;
    std::filesystem::file_time_type written;
    bool keep = false;
    {
        const std::lock_guard lock(kept.mutex);
        // Without an identity the file is neither looked up nor kept, because a later change to it
        // could not be noticed.
        keep = kept.keep && FileIdentity(path, fileSize, written);
        if (keep) {
            const auto found = kept.byPath.find(path);
            if (found != kept.byPath.end() && found->second.fileSize == fileSize &&
                found->second.written == written) {
                // This refers into the map, so the lock is held through the upload; otherwise
                // another thread could clear the map while the samples are being copied.
                const KeptSound& sound = found->second;
                alGenBuffers(1, &buffer);
                alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                             sound.samples.data(), static_cast<ALsizei>(sound.samples.size() * sizeof(short)),
                             sound.rate);
                if (alGetError() != AL_NO_ERROR) {
                    LOG_ERROR("Sound file '{:s}' was refused by the audio output: that sound stays silent",
                              path);
                    alDeleteBuffers(1, &buffer);
                    buffer = 0;
                } else {
                    ownedBuffers.push_back(buffer);
                }
                bufferByFile[path] = buffer;
                return buffer;
            }
        }
    }
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
        LOG_ERROR("Missing sound file '{:s}': that sound stays silent", path);
    } else {
        int channels = 0, rate = 0;
        short* samples = nullptr;
        // The return value is the number of samples per channel, negative on failure, and the
        // decoder allocates the sample memory itself.
        const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                                    &rate, &samples);
        if (frames <= 0 || samples == nullptr || channels < 1 || channels > 2 || rate <= 0) {
            LOG_ERROR("Sound file '{:s}' could not be decoded: that sound stays silent", path);
        } else {
            if (keep) {
                // The samples are interleaved, so 22050 stereo frames are 44100 values. The size
                // and time were taken before the file was read; if it changes in between, the next
                // lookup sees a mismatch and decodes again.
                KeptSound sound{fileSize, written, channels, rate,
                                std::vector<short>(samples, samples + static_cast<std::size_t>(frames) *
                                                                          static_cast<std::size_t>(channels))};
                const std::lock_guard lock(kept.mutex);
                // The lock was released while decoding, so keeping may have been switched off
                // meanwhile; storing now would refill a map that was just cleared.
                if (kept.keep) kept.byPath[path] = std::move(sound);
            }
            alGenBuffers(1, &buffer);
            // The size is in bytes: 22050 stereo frames at two bytes a sample make 88200.
            alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples,
                         frames * channels * static_cast<int>(sizeof(short)), rate);
            if (alGetError() != AL_NO_ERROR) {
                LOG_ERROR("Sound file '{:s}' was refused by the audio output: that sound stays silent", path);
                alDeleteBuffers(1, &buffer);
                buffer = 0;
            } else {
                ownedBuffers.push_back(buffer);
            }
        }
        // The memory came from malloc inside the decoder, so it takes free. This is reached on
        // failure as well, where a null pointer does no harm, and OpenAL has copied the samples by
        // now.
        std::free(samples);
    }
    bufferByFile[path] = buffer;
    return buffer;
}

Sound AudioManager::loadSound(const std::string& fileName, bool looping) {
    Sound sound;
    // Group 0 follows the sound volume in sourceGain; group 1 would follow the music volume.
    sound.group = 0;
    sound.buffer = decodedBuffer(assetFolder + "audio/" + fileName);
    if (sound.buffer == 0) return sound;
    // Each instance gets its own source even when the buffer is shared, so pitch, gain and
    // position are independent.
    alGenSources(1, &sound.source);
    alSourcei(sound.source, AL_BUFFER, static_cast<ALint>(sound.buffer));
    alSourcei(sound.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    // Nothing is positional: every source sits on the listener.
    alSourcei(sound.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(sound.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // Silent until set-up gives every sound its volume on the main thread.
    alSourcef(sound.source, AL_GAIN, 0.0f);
    return sound;
}

// Keeps the compressed file in memory, and startSong decodes from there as the track plays. The
// decoder opened here only proves that the data is usable and is closed again.
void AudioManager::loadSong(const std::string& fileName) {
    const std::string path = assetFolder + "audio/music/" + fileName;
    Song song{fileName, {}};
    if (!ReadWholeFile(path, song.data) || song.data.empty()) {
        LOG_ERROR("Missing music track '{:s}': it is left out of the playlist", path);
        return;
    }
    int failure = 0;
    stb_vorbis* check =
        stb_vorbis_open_memory(song.data.data(), static_cast<int>(song.data.size()), &failure, nullptr);
    if (check == nullptr) {
        LOG_ERROR("Music track '{:s}' could not be decoded (error {:d}): it is left out of the playlist",
                  path, failure);
        return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(check);
    stb_vorbis_close(check);
    // queueMusic has only a mono and a stereo format to offer, so anything else is turned away
    // here.
    if (info.channels < 1 || info.channels > 2) {
        LOG_ERROR("Music track '{:s}' has {:d} channels: it is left out of the playlist", path,
                  info.channels);
        return;
    }
    // Both lists grow together and only for usable tracks, so one index serves the song and its
    // name.
    songs.push_back(std::move(song));
    songNames.push_back(SongDisplayName(fileName));
}

// Used for teardown and for volume changes. A new sound member has to be added here, or its source
// is not deleted and ignores the volume slider. The pointers into the pools hold only while those
// vectors do not grow.
std::vector<Sound*> AudioManager::allSounds() {
    std::vector<Sound*> list;
    for (auto* pool : {&treeSounds, &buildSounds, &wolfHowlSounds, &lightningSounds})
        for (Sound& s : *pool)
            list.push_back(&s);
    for (Sound* s : {&rainSound, &birdSound, &snowSound, &walkingSound, &fireSound, &fireIntenseSound,
                     &diggingSound, &chewingSound, &celebrationSound, &beeSound, &barkBeetleSound,
                     &fishEatingSound, &attackSound, &woodpeckerSound})
        list.push_back(s);
    return list;
}

// ----------------------------------------------------------------------------- gains and fades

// OpenAL calls go to the thread's current context; with more than one manager alive (tests) each
// makes its own current before talking to it.
void AudioManager::activate() const {
    if (context != nullptr && alcGetCurrentContext() != Context(context))
        alcMakeContextCurrent(Context(context));
}

float AudioManager::sourceGain(const Sound& sound) const {
    return sound.volume * sound.fadeLevel * (sound.group == 1 ? musicVolume : soundVolume);
}

void AudioManager::applyGain(const Sound& sound) const {
    activate();
    // OpenAL rejects a negative gain and would keep the old one, so the value is raised to zero.
    if (sound.source != 0) alSourcef(sound.source, AL_GAIN, std::max(sourceGain(sound), 0.0f));
}

void AudioManager::setVolume(Sound& sound, float volume) {
    sound.volume = volume;
    applyGain(sound);
}

// Covers a fixed share of the remaining distance per call, not per second. Toward 0.9 at a rate of
// 0.1 the volume goes 0, 0.09, 0.171 and so on, ever more slowly.
void AudioManager::ease(Sound& sound, float target, float rate) {
    setVolume(sound, sound.volume + (target - sound.volume) * rate);
}

bool AudioManager::isPlaying(const Sound& sound) const {
    if (loading()) return false;
    activate();
    if (!sound.loaded() || context == nullptr) return false;
    ALint playing = AL_STOPPED;
    alGetSourcei(sound.source, AL_SOURCE_STATE, &playing);
    return playing == AL_PLAYING;
}

// Back to the beginning and playing; a sound already playing jumps back and goes on.
void AudioManager::restart(Sound& sound) {
    activate();
    if (!sound.loaded()) return;
    // A playing source takes a new offset without stopping, while one that has ended must be
    // rewound and played again.
    if (isPlaying(sound)) {
        alSourcef(sound.source, AL_SEC_OFFSET, 0.0f);
    } else {
        alSourceRewind(sound.source);
        alSourcePlay(sound.source);
    }
}

void AudioManager::startFade(Sound& sound, float from, float to, float seconds) {
    // Besides applying short fades directly, this keeps fadeLength above zero, and advanceFades
    // divides by it.
    if (seconds <= kInstantFade) {
        sound.fading = false;
        sound.fadeLevel = to;
    } else {
        sound.fading = true;
        sound.fadeFrom = from;
        sound.fadeTo = to;
        // The time is that of the last update, so the fade begins at the current frame's time.
        sound.fadeStart = now;
        sound.fadeLength = seconds;
        sound.fadeLevel = from;
    }
    applyGain(sound);
}

// Only the howls are walked, so a longer fade started on another sound would stay at its first
// level. A 0.2 s fade-out is at 0.75 after 0.05 s.
void AudioManager::advanceFades() {
    for (Sound& sound : wolfHowlSounds) {
        if (!sound.fading) continue;
        const float k = std::clamp((now - sound.fadeStart) / sound.fadeLength, 0.0f, 1.0f);
        sound.fadeLevel = sound.fadeFrom + (sound.fadeTo - sound.fadeFrom) * k;
        if (k >= 1.0f) sound.fading = false;
        applyGain(sound);
    }
}

// ----------------------------------------------------------------------------- effects

void AudioManager::playAttack(TreeGameState& state) {
    if (loading()) return;
    if (!attackSound.loaded()) return;
    // The zoom is taken when the sound starts; a camera move while it plays does not change it. At
    // full zoom-out the volume is 0.25.
    setVolume(attackSound, 0.5f * AudioZoomFactor(state.world.perceivedCameraScale));
    restart(attackSound);
}

// The click: any of the sixteen instances, at the given pitch.
void AudioManager::playBuildAt(float pitch) {
    if (loading()) return;
    activate();
    if (buildSounds.empty()) return;
    // The pick uses the manager's own random generator, so clicks do not advance the world's
    // random sequence.
    Sound& sound = buildSounds[random.intRange(0, static_cast<int32_t>(buildSounds.size()) - 1)];
    if (!sound.loaded()) return;
    alSourcef(sound.source, AL_PITCH, pitch);
    restart(sound);
}

void AudioManager::playBuild() {
    playBuildAt(1.0f);
}

// Half pitch sounds an octave lower and lasts twice as long.
void AudioManager::playBuildLow() {
    playBuildAt(0.5f);
}

void AudioManager::playCelebration() {
    if (loading()) return;
    restart(celebrationSound);
}

void AudioManager::playChewing(TreeGameState& state) {
    if (loading()) return;
    if (!chewingSound.loaded()) return;
    setVolume(chewingSound, 0.15f * AudioZoomFactor(state.world.perceivedCameraScale));
    restart(chewingSound);
}

void AudioManager::playFishEating(TreeGameState& state) {
    if (loading()) return;
    if (!fishEatingSound.loaded()) return;
    setVolume(fishEatingSound, 0.4f * AudioZoomFactor(state.world.perceivedCameraScale));
    restart(fishEatingSound);
}

// Takes the recordings in turn, so strikes in quick succession overlap; the fourth restarts the
// first slot.
void AudioManager::playLightning() {
    if (loading()) return;
    if (lightningSounds.empty()) return;
    restart(lightningSounds[lightningSoundIndex]);
    lightningSoundIndex = (lightningSoundIndex + 1) % static_cast<int32_t>(lightningSounds.size());
}

void AudioManager::playTree() {
    if (loading()) return;
    if (treeSounds.empty()) return;
    restart(treeSounds[treeSoundIndex]);
    treeSoundIndex = (treeSoundIndex + 1) % static_cast<int32_t>(treeSounds.size());
}

// The returned number identifies the howl for stopWolfHowl, and its remainder picks the slot: with
// four slots, howl 5 uses slot 1. Numbers are given out even while loading, so callers hold a
// valid one in any case.
int32_t AudioManager::playWolfHowl(TreeGameState& state) {
    if (loading()) return wolfHowlCount++;
    activate();
    const int32_t id = wolfHowlCount++;
    if (wolfHowlSounds.empty()) return id;
    Sound& sound = wolfHowlSounds[id % static_cast<int32_t>(wolfHowlSounds.size())];
    // Drawn before the check for a loaded sound, so a missing recording does not shift the world's
    // random sequence.
    const float pitch = state.world.random.range(0.85f, 1.15f);
    if (!sound.loaded()) return id;
    alSourcef(sound.source, AL_PITCH, pitch);
    restart(sound);
    // Replaces a fade-out that an earlier howl's end left on this slot.
    startFade(sound, 0.0f, 1.0f, 0.001f);
    return id;
}

// With four slots, howl 2 can be faded until howl 6 takes its slot: the count is then 7, and 7 - 1
// >= 2 + 4 ends the call.
void AudioManager::stopWolfHowl(int32_t id) {
    if (loading()) return;
    if (wolfHowlSounds.empty() || id < 0) return;
    // A newer howl has taken this slot since: it is not ours to fade.
    if (wolfHowlCount > 0 && wolfHowlCount - 1 >= id + static_cast<int32_t>(wolfHowlSounds.size())) return;
    // Not stopped: the howl runs on silently to its end.
    startFade(wolfHowlSounds[id % static_cast<int32_t>(wolfHowlSounds.size())], 1.0f, 0.0f, 0.2f);
}

void AudioManager::playWoodpecker(TreeGameState& state) {
    if (loading()) return;
    activate();
    // As with the howl, the number is drawn whether or not the sound is loaded.
    const float pitch = state.world.random.range(0.9f, 1.1f);
    if (!woodpeckerSound.loaded()) return;
    alSourcef(woodpeckerSound.source, AL_PITCH, pitch);
    restart(woodpeckerSound);
}

// Called every frame while an animal digs, so the flag lets only the first call start the loop.
// The zoomed volume is therefore fixed until stopDigging clears the flag.
void AudioManager::playDigging(TreeGameState& state) {
    if (loading()) return;
    activate();
    if (isDiggingPlaying) return;
    isDiggingPlaying = true;
    if (!diggingSound.loaded()) return;
    setVolume(diggingSound, 0.3f * AudioZoomFactor(state.world.perceivedCameraScale));
    alSourceRewind(diggingSound.source);
    alSourcePlay(diggingSound.source);
}

// Also called every frame while nothing digs; the flag keeps it from stopping a source that was
// not started.
void AudioManager::stopDigging() {
    if (loading()) return;
    activate();
    if (isDiggingPlaying && diggingSound.loaded()) alSourceStop(diggingSound.source);
    isDiggingPlaying = false;
}

// ----------------------------------------------------------------------------- volumes

void AudioManager::setSoundVolume(float volume, UserSettings& settings) {
    // Stored in the manager and the settings even while loading, as the loader does not read it
    // and finishSetup picks it up.
    soundVolume = volume;
    settings.soundVolume = volume;
    if (loading()) return; // applied to every sound when loading ends
    for (Sound* sound : allSounds())
        applyGain(*sound);
}

void AudioManager::setMusicVolume(float volume, UserSettings& settings) {
    musicVolume = volume;
    settings.musicVolume = volume;
    if (loading()) return; // the first track starts at it
    activate();
    // Music plays at half the setting. startSong uses the same factor, and the two must agree or
    // the level would jump at a track change.
    if (musicSource != 0) alSourcef(musicSource, AL_GAIN, std::max(0.5f * musicVolume, 0.0f));
}

// ----------------------------------------------------------------------------- music

void AudioManager::stopSong() {
    activate();
    if (musicSource != 0) {
        alSourceStop(musicSource);
        alSourcei(musicSource, AL_BUFFER, 0); // unqueues every buffer of a stopped source
    }
    if (musicDecoder != nullptr) stb_vorbis_close(Decoder(musicDecoder));
    musicDecoder = nullptr;
    musicTrack = -1;
    musicDecoderDone = false;
}

// An index outside the list leaves the music stopped. stopSong comes first because it frees all
// the buffers that are filled again below.
void AudioManager::startSong(int32_t index) {
    stopSong();
    if (index < 0 || index >= static_cast<int32_t>(songs.size()) || musicSource == 0) return;
    Song& song = songs[index];
    int failure = 0;
    // The decoder reads straight from the song's bytes and does not copy them, so they must stay
    // in place until stopSong closes it.
    stb_vorbis* decoder =
        stb_vorbis_open_memory(song.data.data(), static_cast<int>(song.data.size()), &failure, nullptr);
    // Set before the failure check, so that a track that will not open counts as this one, already
    // ended, and updateAmbience moves on.
    musicTrack = index;
    if (decoder == nullptr) {
        // Checked at load, so this is unexpected; the track counts as finished and the next one follows.
        LOG_ERROR("Music track '{:s}' could not be opened (error {:d})", song.fileName, failure);
        musicDecoderDone = true;
        return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    musicDecoder = decoder;
    musicChannels = info.channels;
    musicRate = static_cast<int32_t>(info.sample_rate);
    musicScratch.resize(static_cast<size_t>(kMusicBufferFrames) * musicChannels);
    alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(musicSource, AL_GAIN, std::max(0.5f * musicVolume, 0.0f));
    // A track shorter than the queue ends the filling early and plays from the buffers it did get.
    for (uint32_t buffer : musicBuffers)
        if (!queueMusic(buffer)) break;
    alSourcePlay(musicSource);
}

// Decodes the next stretch of the current track into the buffer and queues it; false at the end.
bool AudioManager::queueMusic(uint32_t buffer) {
    if (musicDecoderDone) return false;
    // The decoder takes the size in values but returns frames per channel: a full stereo buffer
    // asks for 8192 and gets 4096, which makes 16384 bytes below.
    const int got = stb_vorbis_get_samples_short_interleaved(
        Decoder(musicDecoder), musicChannels, musicScratch.data(), static_cast<int>(musicScratch.size()));
    if (got <= 0) {
        // The end of the data is not the end of the sound; buffers queued earlier still play. The
        // buffer offered now stays out of the queue until the next track starts.
        musicDecoderDone = true;
        return false;
    }
    alBufferData(buffer, musicChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, musicScratch.data(),
                 got * musicChannels * static_cast<int>(sizeof(int16_t)), musicRate);
    alSourceQueueBuffers(musicSource, 1, &buffer);
    return true;
}

// Refills the buffers the source has finished, and restarts a source that ran dry while the decoder
// still had data (a long frame).
void AudioManager::pumpMusic() {
    activate();
    if (musicTrack < 0 || musicDecoder == nullptr || musicSource == 0) return;
    ALint processed = 0;
    alGetSourcei(musicSource, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come back oldest first and go to the end of the queue with the next stretch, so the
    // order of the music is kept.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(musicSource, 1, &buffer);
        queueMusic(buffer);
    }
    // Read after the refill: a source that ran dry stops by itself, and buffers waiting now mean
    // there is more to play. At the real end of a track nothing is queued and it stays stopped.
    ALint playing = AL_STOPPED, queued = 0;
    alGetSourcei(musicSource, AL_SOURCE_STATE, &playing);
    alGetSourcei(musicSource, AL_BUFFERS_QUEUED, &queued);
    if (playing != AL_PLAYING && queued > 0) alSourcePlay(musicSource);
}

bool AudioManager::isSongPlaying(int32_t index) const {
    if (loading()) return false;
    activate();
    if (index < 0 || index != musicTrack || musicSource == 0) return false;
    // While the decoder has data the track counts as playing even if the source has run dry, so a
    // long frame is not taken for its end. After that the source itself decides.
    if (!musicDecoderDone) return true;
    ALint playing = AL_STOPPED;
    alGetSourcei(musicSource, AL_SOURCE_STATE, &playing);
    return playing == AL_PLAYING;
}

void AudioManager::playNextSong(UserSettings& settings) {
    if (loading()) return;
    if (songs.empty()) return;
    // After the last track the list begins again: with 17 songs, 16 + 1 wraps to 0.
    settings.currentSongIndex = Wrap(settings.currentSongIndex + 1, static_cast<int32_t>(songs.size()));
    startSong(settings.currentSongIndex);
}

// The pointer belongs to the stored name and holds while the list is unchanged. An index outside
// the list, or a load still running, gives an empty text.
const char* AudioManager::songName(const UserSettings& settings) const {
    if (loading()) return "";
    const int32_t index = settings.currentSongIndex;
    if (index < 0 || index >= static_cast<int32_t>(songNames.size())) return "";
    return songNames[index].c_str();
}

// ----------------------------------------------------------------------------- per frame

std::vector<int16_t> AudioManager::renderLoopback(int32_t frames) {
    std::vector<int16_t> out;
    if (loading()) return out;
    if (!loopback || context == nullptr || frames <= 0) return out;
    activate();
    static LPALCRENDERSAMPLESSOFT render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render == nullptr) return out;
    out.resize(static_cast<size_t>(frames) * 2);
    // Mixed in slices no longer than the music queue holds, refilling it in between, so a long
    // render hears the music continue as it would in real time.
    int32_t done = 0;
    while (done < frames) {
        // An eighth of a second, less than the 0.19 s one buffer holds at 22 kHz, so the queue
        // cannot run empty within a slice.
        const int32_t slice = std::min(frames - done, OutputRate / 8);
        render(Device(device), out.data() + static_cast<size_t>(done) * 2, slice);
        done += slice;
        pumpMusic();
    }
    return out;
}

void AudioManager::update(TreeGameState& state) {
    if (!advanceLoading(state) || context == nullptr) return;
    activate();
    // Taken first, because the fades and the timed searches below compare against it.
    now = state.time;
    if (driveLoopbackFromClock) {
        // Time passes for the silent output as it would for a card; a long stall is not caught up.
        if (lastRenderTime >= 0.0f) {
            // The lower bound covers a game clock that went back, which renders nothing; a stall
            // of 2 s renders 0.25 s.
            const float elapsed = std::clamp(now - lastRenderTime, 0.0f, 0.25f);
            const int32_t frames = static_cast<int32_t>(elapsed * OutputRate);
            if (frames > 0) {
                static LPALCRENDERSAMPLESSOFT render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
                    alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
                renderScratch.resize(static_cast<size_t>(frames) * 2);
                if (render != nullptr) render(Device(device), renderScratch.data(), frames);
            }
        }
        // A negative value means no earlier frame, so the first update only notes the time.
        lastRenderTime = now;
    }
    advanceFades();
    // Comes before the ambience, which judges whether the track has ended: a dry source with its
    // last buffers waiting is started again first.
    pumpMusic();
    updateAmbience(state);
}

// When the game is not running, the effect targets drop to zero and the loops ease out, but the
// music check still runs, so tracks go on following one another.
void AudioManager::updateAmbience(TreeGameState& state) {
    const bool running = state.running;
    const float zoom = AudioZoomFactor(state.world.perceivedCameraScale);
    Random& worldRandom = state.world.random;

    // Rain and snow follow the precipitation.
    ease(rainSound, running ? state.rainAmount * 0.9f : 0.0f, 0.1f);
    ease(snowSound, running ? state.snowAmount * 0.9f : 0.0f, 0.1f);

    // Birds: any adult chaffinch on screen.
    const bool birdInView = running && AnyOfType(state, EntityType::Chaffinch, [&](const Entity& e) {
                                return HasSize(e) && state.isRectOnScreen(e.boundsMin, e.boundsMax);
                            });
    // Set directly rather than eased, so the birds start and stop with the frame in which one
    // comes into or leaves view.
    setVolume(birdSound, birdInView ? zoom * 0.055f : 0.0f);

    const ViewRect view{state.screenToWorld(vec2(0.0f, 0.0f)), state.screenToWorld(state.viewSize)};

    // Footsteps: a moving walker in view, on dry land, free and not in mid-leap.
    if (!running) {
        walkingTargetVolume = 0.0f;
    } else if (nextWalkingCheckT < now) {
        // Searching all walkers is spread out to every 0.25 to 0.5 s; in between the last target
        // holds and only the easing runs each frame.
        nextWalkingCheckT = now + worldRandom.range(0.25f, 0.5f);
        bool found = false;
        for (EntityType type : kWalkers) {
            found = AnyOfType(state, type, [&](const Entity& e) {
                return view.overlaps(e) && !state.isInsideWaterBody(e.position) &&
                       !Holds(walkerIsSilent, type, e) && e.speed != 0.0f;
            });
            if (found) break;
        }
        // At zoom factor 1 the target is 0.0224, the quietest of the loops.
        walkingTargetVolume = found ? zoom * 0.8f * 0.028f : 0.0f;
    }
    ease(walkingSound, walkingTargetVolume, 0.1f);

    // Fire: one fire on screen is the full crackle; a blaze adds the roar from the eighth fire on.
    if (!running) {
        onScreenFireCount = 0;
    } else if (nextFireCheckT < now) {
        nextFireCheckT = now + worldRandom.range(0.25f, 0.5f);
        onScreenFireCount = 0;
        // The visitor returns false each time so that the search does not end at the first fire.
        AnyOfType(state, EntityType::Fire, [&](const Entity& e) {
            // The box is narrowed by 100 units on each side, so a fire with only its outer edge in
            // view is not counted.
            if (state.isRectOnScreen(vec2(e.boundsMin.x + 100.0f, e.boundsMin.y),
                                     vec2(e.boundsMax.x - 100.0f, e.boundsMax.y)))
                ++onScreenFireCount;
            return false;
        });
    }
    ease(fireSound, FireLoopTarget(onScreenFireCount), 0.06f);
    ease(fireIntenseSound, IntenseFireLoopTarget(onScreenFireCount), 0.06f);

    // Music: a finished track hands over to the next.
    if (!songs.empty() && !isSongPlaying(state.settings.currentSongIndex)) {
        state.settings.currentSongIndex =
            Wrap(state.settings.currentSongIndex + 1, static_cast<int32_t>(songs.size()));
        startSong(state.settings.currentSongIndex);
    }

    // Buzzing insects in view.
    if (!running) {
        buzzingTargetVolume = 0.0f;
    } else if (nextBuzzingCheckT < now) {
        nextBuzzingCheckT = now + worldRandom.range(0.25f, 0.5f);
        bool found = false;
        for (EntityType type : kBuzzers) {
            found = AnyOfType(state, type, [&](const Entity& e) { return HasSize(e) && view.overlaps(e); });
            if (found) break;
        }
        buzzingTargetVolume = found ? zoom * 0.15f : 0.0f;
    }
    ease(beeSound, buzzingTargetVolume, 0.05f);

    // A large bark-beetle population is heard gnawing.
    // A kind without a container yet reports its description's maximum, which is no population.
    const EntityTypeRecord& beetles = state.entityTypeRecord(EntityType::BarkBeetle);
    const int32_t beetleCount = beetles.hasNoContainer ? 0 : beetles.entityCount();
    // Rises slowly, by 0.004 in the first frame toward 0.4, but fades ten times as fast when the
    // game is not running.
    ease(barkBeetleSound, running ? BarkBeetleLoopTarget(beetleCount) : 0.0f, running ? 0.01f : 0.1f);

    // Digging animals on screen.
    bool digging = false;
    if (running) {
        for (EntityType type : kDiggers) {
            // The digging test comes first, so the screen check is made only for animals that dig.
            digging = AnyOfType(state, type, [&](const Entity& e) {
                return Holds(isDigging, type, e) && state.isRectOnScreen(e.boundsMin, e.boundsMax);
            });
            if (digging) break;
        }
    }
    if (digging)
        playDigging(state);
    else
        stopDigging();
}

} // namespace Process
