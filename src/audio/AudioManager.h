#pragma once
// The game's sound: effects, ambience loops eased to the weather and to what is on screen, and the
// music playlist, all through OpenAL with Ogg Vorbis files decoded by stb_vorbis.
//
// Every sound object is one OpenAL source. Effects and loops play fully decoded buffers (instances of
// one file share its buffer); the music keeps each track's encoded file in memory and streams the
// current one through a small buffer queue. The two group volumes (effects, music), a per-sound
// volume and a per-sound fade level are multiplied into each source's gain here, and fades advance
// once per frame in `update`.
//
// A machine without a sound card is normal (servers, CI): set-up then opens OpenAL's loopback device
// and renders it from the frame clock into nothing, so playback, loops and the playlist behave as
// with a card, only silently. When even that fails the manager stays silent: every player is a no-op.
// A missing or undecodable file is a logged error and leaves that one sound silent.
#include "parameters/Random.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Process {

class Entity;
struct TreeGameState;
struct UserSettings;
enum class EntityType : int32_t;

// One playable sound: an OpenAL source over a decoded buffer. A source of 0 is a sound that could not
// be loaded (or a manager without output); it plays nothing and reports no playing.
struct Sound {
    uint32_t source = 0;
    uint32_t buffer = 0; // shared with the other instances of the same file; owned by the manager
    int32_t group = 0;   // 0 effects and loops, 1 music
    float volume = 1.0f; // the per-sound volume that the players and the ambience set and ease
    // A linear fade of the level from `fadeFrom` to `fadeTo` over `fadeLength` seconds of frame time.
    float fadeLevel = 1.0f;
    float fadeFrom = 1.0f;
    float fadeTo = 1.0f;
    float fadeStart = 0.0f;
    float fadeLength = 0.0f;
    bool fading = false;
    bool loaded() const { return source != 0 && buffer != 0; }
};

// One music track: its encoded file, kept whole in memory and decoded while it plays.
struct Song {
    std::string fileName;
    std::vector<unsigned char> data;
};

enum class AudioOutput {
    Default,  // the system's playback device, with the loopback device as the fallback
    Loopback, // the loopback device only; nothing is rendered unless asked (tests)
};

// The effects and loops heard in the world get quieter as the camera zooms out.
float AudioZoomFactor(float perceivedCameraScale);
// The fire crackle is full with one fire on screen; the roar joins after seven and is full at 18.
float FireLoopTarget(int32_t firesOnScreen);
float IntenseFireLoopTarget(int32_t firesOnScreen);
// Only a large population of bark beetles is heard.
float BarkBeetleLoopTarget(int32_t beetles);
// The track a run starts with: the one after the last run's, wrapping; a stored index below −1 gives
// the first. With no tracks the index stays as it is.
int32_t FirstSongIndex(int32_t lastIndex, int32_t trackCount);
// "young_roots.ogg" -> "Young Roots".
std::string SongDisplayName(const std::string& fileName);

class AudioManager {
  public:
    // Kept for the game object's check; set-up no longer fails (no device or no file is not fatal).
    std::string error;
    Random random;

    int32_t treeSoundIndex = 0;
    int32_t lightningSoundIndex = 0;
    std::vector<Sound> treeSounds;
    Sound rainSound, birdSound, snowSound, walkingSound, fireSound, fireIntenseSound, diggingSound,
        chewingSound, celebrationSound, beeSound, barkBeetleSound, fishEatingSound;
    std::vector<Sound> buildSounds;
    Sound attackSound, woodpeckerSound;
    std::vector<Sound> wolfHowlSounds;
    std::vector<Sound> lightningSounds;
    // The playlist in order; a track whose file is missing or undecodable is left out.
    std::vector<Song> songs;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    bool isDiggingPlaying = false;
    int32_t wolfHowlCount = 0;
    float nextWalkingCheckT = 0.0f;
    float walkingTargetVolume = 0.0f;
    float nextBuzzingCheckT = 0.0f;
    float buzzingTargetVolume = 0.0f;
    float nextFireCheckT = 0.0f;
    int32_t onScreenFireCount = 0;
    // Display names of the music tracks in playlist order ("young_roots.ogg" shows as "Young Roots").
    std::vector<std::string> songNames;

    // ----- Set before set-up (tests and tools)
    AudioOutput output = AudioOutput::Default;
    // Off: set-up opens the output and loads everything before it returns. On (the game): set-up only
    // picks the first track; the output is opened and the sounds decoded on a thread of their own
    // once the first frame is out, and the next update after that starts the loops and the music.
    // Until then the manager is silent: players do nothing and nothing reports playing.
    bool loadInBackground = false;
    // Where "audio/" and "audio/music/" are looked for; empty: the runner's asset folder.
    std::string assetFolder;

    // ----- Per-kind facts the ambience asks of animals; each kind that has such a state adds its test.
    using EntityTest = bool (*)(const Entity&);
    // A walker that is held by a predator or in mid-leap makes no footsteps.
    std::unordered_map<EntityType, EntityTest> walkerIsSilent;
    // A vole or badger digging right now.
    std::unordered_map<EntityType, EntityTest> isDigging;

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    ~AudioManager();

    // Opens the output and loads every sound and track; starts the silent loops and the first track.
    void setup(TreeGameState& state);
    // A background load still under way (or not yet begun).
    bool loading() const;
    // Waits for a background load and finishes the set-up (tests, tools).
    void finishLoading(TreeGameState& state);
    // At exit: lets a background load under way end (so its last words reach the log), and drops one
    // not yet begun.
    void endLoading();
    // Once per frame, before input and the steps: fades, ambience, music.
    void update(TreeGameState& state);

    // ----- Effects (each replays a sound loaded at set-up)
    void playAttack(TreeGameState& state);
    void playBuild();
    void playBuildLow();
    void playCelebration();
    void playChewing(TreeGameState& state);
    void playFishEating(TreeGameState& state);
    void playLightning();
    void playTree();
    // Returns the howl's id; pass it to stopWolfHowl when the howl ends.
    int32_t playWolfHowl(TreeGameState& state);
    void stopWolfHowl(int32_t id);
    void playWoodpecker(TreeGameState& state);
    void playDigging(TreeGameState& state);
    void stopDigging();

    // ----- Volumes and the playlist (the settings window)
    void setSoundVolume(float volume, UserSettings& settings);
    void setMusicVolume(float volume, UserSettings& settings);
    void playNextSong(UserSettings& settings);
    // The display name of the settings' current track; empty when it names no track of the playlist.
    const char* songName(const UserSettings& settings) const;

    // ----- Output state
    // No output at all: every call is a no-op.
    bool isSilent() const { return loading() || context == nullptr; }
    // The loopback device stands in for a sound card.
    bool usesLoopback() const { return !loading() && loopback; }
    bool isPlaying(const Sound& sound) const;
    // Whether the track at `index` of the playlist is the one playing.
    bool isSongPlaying(int32_t index) const;
    // The gain the source has now: volume × fade level × group volume.
    float sourceGain(const Sound& sound) const;
    // Loopback only: mixes `frames` stereo frames at `OutputRate` and returns them interleaved.
    std::vector<int16_t> renderLoopback(int32_t frames);
    static constexpr int32_t OutputRate = 44100;

  private:
    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
    bool loopback = false;
    // Loopback fallback in the game: the output is mixed from the frame clock so time passes for it.
    bool driveLoopbackFromClock = false;
    float now = 0.0f;
    float lastRenderTime = -1.0f;
    std::vector<int16_t> renderScratch;
    std::vector<uint32_t> ownedBuffers;
    std::unordered_map<std::string, uint32_t> bufferByFile;

    // The streamed music: one source, a small queue of buffers, the decoder of the current track.
    uint32_t musicSource = 0;
    std::vector<uint32_t> musicBuffers;
    void* musicDecoder = nullptr; // stb_vorbis
    int32_t musicTrack = -1;
    int32_t musicChannels = 1;
    int32_t musicRate = 0;
    bool musicDecoderDone = false;
    std::vector<int16_t> musicScratch;

    // The background load: started by the second update, taken over by the update after it ends.
    bool loadPending = false;
    int32_t framesBeforeLoading = 1;
    std::atomic<bool> loaded{false};
    std::thread loader;

    bool openOutput();
    void loadEverything();
    void finishSetup(TreeGameState& state);
    // Moves the background load on; true once the manager may be used.
    bool advanceLoading(TreeGameState& state);
    void activate() const;
    Sound loadSound(const std::string& fileName, bool looping);
    void loadSong(const std::string& fileName);
    uint32_t decodedBuffer(const std::string& path);
    void applyGain(const Sound& sound) const;
    void setVolume(Sound& sound, float volume);
    void ease(Sound& sound, float target, float rate);
    void restart(Sound& sound);
    void startFade(Sound& sound, float from, float to, float seconds);
    void advanceFades();
    void startSong(int32_t index);
    void stopSong();
    void pumpMusic();
    bool queueMusic(uint32_t buffer);
    void playBuildAt(float pitch);
    void updateAmbience(TreeGameState& state);
    std::vector<Sound*> allSounds();
};

} // namespace Process
