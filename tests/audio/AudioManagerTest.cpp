// The game's sound through OpenAL's loopback device: what set-up loads and starts, the effect pools,
// the ambience easing, the playlist, and the silent fallbacks for missing files and folders. The
// tests render short stretches of the mixed output and check that sound is there where something
// plays and that it is silent where nothing does.
#include "audio/AudioManager.h"
#include "HeadlessDriver.h"
#include "audio/KeptSounds.h"
#include "TestPaths.h"

#include "TempFolder.h"
#include "TestWorld.h"
#include "entities/trees/TreeTestWorld.h"
#include "model/Entity.h"
#include "model/EntityInfo.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

namespace Process::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(WILDMERE_SOURCE_DIR) + "/assets/";

// The peak of the rendered samples, 0 to 1. The output's dither leaves a floor of one step, so
// silence is a peak below kSilence.
constexpr float kSilence = 1e-4f;
float Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.0f;
}

std::vector<int16_t> Render(AudioManager& audio, float seconds) {
    return audio.renderLoopback(static_cast<int32_t>(seconds * AudioManager::OutputRate));
}

// The mixer glides from the gain it last mixed with to a new one over its next block, so a change
// made while nothing was rendered is heard fully only after that block.
std::vector<int16_t> RenderSettled(AudioManager& audio, float seconds) {
    Render(audio, 0.05f);
    return Render(audio, seconds);
}

class Audio : public ::testing::Test {
  protected:
    TestWorld world;
    TreeGameState& game = world.game();
    AudioManager audio;

    void SetUp() override { world.setView(); }
    void start(const std::string& folder = kAssets) {
        audio.output = AudioOutput::Loopback;
        audio.assetFolder = folder;
        game.audio = &audio;
        audio.setup(game);
        ASSERT_FALSE(audio.isSilent());
        ASSERT_TRUE(audio.usesLoopback());
    }
    void frame(float dt = 1.0f / 60.0f) {
        game.time += dt;
        audio.update(game);
    }
    void musicOff() { audio.setMusicVolume(0.0f, game.settings); }
};

TEST_F(Audio, SetUpLoadsEverySoundAndTrackAndStartsTheFirstTrack) {
    start();
    EXPECT_TRUE(audio.error.empty());
    EXPECT_EQ(audio.treeSounds.size(), 5u);
    EXPECT_EQ(audio.buildSounds.size(), 16u);
    EXPECT_EQ(audio.wolfHowlSounds.size(), 4u);
    EXPECT_EQ(audio.lightningSounds.size(), 3u);
    ASSERT_EQ(audio.songs.size(), 17u);
    ASSERT_EQ(audio.songNames.size(), 17u);
    for (const std::vector<Sound>* pool :
         {&audio.treeSounds, &audio.buildSounds, &audio.wolfHowlSounds, &audio.lightningSounds})
        for (const Sound& s : *pool)
            EXPECT_TRUE(s.loaded());
    for (const Sound* s :
         {&audio.rainSound, &audio.birdSound, &audio.snowSound, &audio.walkingSound, &audio.fireSound,
          &audio.fireIntenseSound, &audio.diggingSound, &audio.chewingSound, &audio.celebrationSound,
          &audio.beeSound, &audio.barkBeetleSound, &audio.fishEatingSound, &audio.attackSound,
          &audio.woodpeckerSound})
        EXPECT_TRUE(s->loaded());
    // Build instances cycle through the four files; tree instances share one buffer.
    EXPECT_EQ(audio.buildSounds[0].buffer, audio.buildSounds[4].buffer);
    EXPECT_NE(audio.buildSounds[0].buffer, audio.buildSounds[1].buffer);
    EXPECT_EQ(audio.treeSounds[0].buffer, audio.treeSounds[4].buffer);

    EXPECT_EQ(game.settings.currentSongIndex, 0);
    EXPECT_STREQ(audio.songName(game.settings), "First Light");
    EXPECT_EQ(audio.songNames[15], "Under Canopy");
    EXPECT_TRUE(audio.isSongPlaying(0));
    // The eight ambience loops run from the start, silent until the world calls for them.
    for (const Sound* loop :
         {&audio.rainSound, &audio.birdSound, &audio.snowSound, &audio.walkingSound, &audio.fireSound,
          &audio.fireIntenseSound, &audio.beeSound, &audio.barkBeetleSound}) {
        EXPECT_TRUE(audio.isPlaying(*loop));
        EXPECT_EQ(audio.sourceGain(*loop), 0.0f);
    }
    EXPECT_FALSE(audio.isPlaying(audio.diggingSound));
    EXPECT_GT(Peak(Render(audio, 0.5f)), 0.01f) << "the first track is heard";
}

// In the game the sounds are decoded beside the first frames: set-up returns with the first track
// chosen and nothing loaded; the manager is silent and ignores the players until an update after the
// first frame has taken the loaded sounds over, and a volume set meanwhile holds once they play.
TEST_F(Audio, LoadedBesideTheFirstFramesTheSoundsStartOnceTheyAreThere) {
    audio.output = AudioOutput::Loopback;
    audio.assetFolder = kAssets;
    audio.loadInBackground = true;
    game.audio = &audio;
    game.settings.currentSongIndex = 3;
    audio.setup(game);
    EXPECT_EQ(game.settings.currentSongIndex, 4) << "chosen at set-up, so the settings hold it at once";
    EXPECT_TRUE(audio.loading());
    EXPECT_TRUE(audio.isSilent());
    EXPECT_TRUE(audio.treeSounds.empty());
    audio.playTree();
    audio.playBuild();
    EXPECT_EQ(audio.playWolfHowl(game), 0);
    EXPECT_STREQ(audio.songName(game.settings), "");
    audio.setSoundVolume(0.5f, game.settings);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (audio.loading() && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(audio.loading());
    EXPECT_FALSE(audio.isSilent());
    EXPECT_EQ(audio.treeSounds.size(), 5u);
    EXPECT_EQ(game.settings.currentSongIndex, 4);
    EXPECT_TRUE(audio.isSongPlaying(4));
    EXPECT_STREQ(audio.songName(game.settings), "Stillwater");
    EXPECT_TRUE(audio.isPlaying(audio.rainSound));
    EXPECT_FLOAT_EQ(audio.sourceGain(audio.treeSounds[0]), 0.2f * 0.5f);
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f) << "the first track is heard";
}

TEST(AudioPlaylist, TheFirstTrackIsTheOneAfterTheLastRunsTrack) {
    const std::tuple<int, int, int> cases[] = {{-1, 17, 0}, {3, 17, 4}, {16, 17, 0}, {40, 17, 7},
                                               {-5, 17, 0}, {2, 3, 0},  {-1, 0, -1}, {5, 0, 5}};
    for (const auto& [stored, count, expected] : cases)
        EXPECT_EQ(FirstSongIndex(stored, count), expected) << stored << " of " << count;
}

TEST_F(Audio, AStoredTrackStartsTheOneAfterIt) {
    game.settings.currentSongIndex = 40;
    start();
    EXPECT_EQ(game.settings.currentSongIndex, 7);
    EXPECT_TRUE(audio.isSongPlaying(7));
    EXPECT_STREQ(audio.songName(game.settings), "High Clouds");
}

TEST_F(Audio, EffectsAreHeardOnlyWhilePlayingAndZeroVolumesLoadButSilence) {
    game.settings.soundVolume = 0.0f;
    start();
    musicOff();
    EXPECT_LT(Peak(Render(audio, 0.1f)), kSilence) << "nothing plays: silence";
    audio.playTree();
    EXPECT_LT(Peak(Render(audio, 0.5f)), kSilence) << "the effects group is at 0";

    audio.setSoundVolume(1.0f, game.settings);
    EXPECT_EQ(game.settings.soundVolume, 1.0f);
    audio.playCelebration();
    EXPECT_GT(Peak(Render(audio, 0.5f)), 0.01f);
    Render(audio, 3.5f); // every effect has ended
    EXPECT_LT(Peak(Render(audio, 0.1f)), kSilence) << "finished effects leave silence";

    audio.setMusicVolume(0.6f, game.settings);
    EXPECT_EQ(game.settings.musicVolume, 0.6f);
    EXPECT_GT(Peak(Render(audio, 0.5f)), 0.01f) << "the music comes back with its volume";
}

TEST_F(Audio, TheZoomFactorFollowsTheCameraWithinItsLimits) {
    const std::pair<float, float> cases[] = {
        {1.0f, 1.0f}, {0.25f, 0.5f}, {0.1f, 0.5f}, {4.0f, 1.0f}, {0.55f, 0.7f}};
    for (const auto& [scale, factor] : cases)
        EXPECT_NEAR(AudioZoomFactor(scale), factor, 1e-5f) << scale;

    start();
    game.world.perceivedCameraScale = 0.55f;
    audio.playChewing(game);
    EXPECT_NEAR(audio.chewingSound.volume, 0.15f * 0.7f, 1e-5f);
    audio.playFishEating(game);
    EXPECT_NEAR(audio.fishEatingSound.volume, 0.4f * 0.7f, 1e-5f);
    game.world.perceivedCameraScale = 0.1f;
    audio.playAttack(game);
    EXPECT_NEAR(audio.attackSound.volume, 0.25f, 1e-5f);
}

TEST_F(Audio, PoolsPlayRoundRobin) {
    start();
    musicOff();
    std::vector<int> treeOrder;
    for (int i = 0; i < 6; ++i) {
        treeOrder.push_back(audio.treeSoundIndex);
        audio.playTree();
    }
    EXPECT_EQ(treeOrder, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    for (const Sound& s : audio.treeSounds)
        EXPECT_TRUE(audio.isPlaying(s));

    for (int i = 0; i < 4; ++i)
        audio.playLightning();
    EXPECT_EQ(audio.lightningSoundIndex, 1);
    for (const Sound& s : audio.lightningSounds)
        EXPECT_TRUE(audio.isPlaying(s));
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);

    for (int i = 0; i < 40; ++i)
        i % 2 ? audio.playBuild() : audio.playBuildLow();
    int playing = 0;
    for (const Sound& s : audio.buildSounds)
        playing += audio.isPlaying(s);
    EXPECT_GT(playing, 4) << "the click picks among all sixteen instances";
}

TEST_F(Audio, HowlSlotsRotateAndOnlyTheOwnerFadesItsSlot) {
    start();
    musicOff();
    // Before any howl, a stop fades the slot of its id.
    audio.stopWolfHowl(6);
    EXPECT_TRUE(audio.wolfHowlSounds[2].fading);
    frame(0.3f);
    EXPECT_EQ(audio.wolfHowlSounds[2].fadeLevel, 0.0f);

    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(audio.playWolfHowl(game));
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(audio.wolfHowlSounds[2].fadeLevel, 1.0f) << "a new howl is heard at full level again";
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);

    audio.stopWolfHowl(0); // slot 0 belongs to howl 4 now
    EXPECT_FALSE(audio.wolfHowlSounds[0].fading);
    audio.stopWolfHowl(1);
    EXPECT_TRUE(audio.wolfHowlSounds[1].fading);
    frame(0.1f);
    EXPECT_NEAR(audio.wolfHowlSounds[1].fadeLevel, 0.5f, 0.01f);
    frame(0.15f);
    EXPECT_EQ(audio.wolfHowlSounds[1].fadeLevel, 0.0f);
    EXPECT_TRUE(audio.isPlaying(audio.wolfHowlSounds[1])) << "faded, not stopped";

    for (int id : {0, 2, 3, 4})
        audio.stopWolfHowl(id);
    frame(0.25f);
    EXPECT_LT(Peak(RenderSettled(audio, 0.1f)), kSilence) << "every howl faded out";
}

TEST_F(Audio, RainAndSnowEaseTowardTheWeatherAndOutWhilePaused) {
    start();
    musicOff();
    game.rainAmount = 1.0f;
    game.snowAmount = 0.5f;
    frame();
    EXPECT_NEAR(audio.rainSound.volume, 0.09f, 1e-5f);
    EXPECT_NEAR(audio.snowSound.volume, 0.045f, 1e-5f);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_NEAR(audio.rainSound.volume, 0.9f, 0.01f);
    EXPECT_GT(Peak(Render(audio, 0.2f)), 0.02f) << "the rain is heard";

    game.running = false;
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_LT(audio.rainSound.volume, 0.001f);
    EXPECT_LT(audio.snowSound.volume, 0.001f);
    EXPECT_LT(Peak(RenderSettled(audio, 0.1f)), kSilence);
}

TEST(AudioAmbienceTargets, FiresAndBeetlesAreHeardFromTheirThresholds) {
    const std::tuple<int, float, float> fires[] = {{0, 0.0f, 0.0f},     {1, 1.0f, 0.0f},  {7, 1.0f, 0.0f},
                                                   {12, 1.0f, 0.4545f}, {18, 1.0f, 1.0f}, {40, 1.0f, 1.0f}};
    for (const auto& [count, crackle, roar] : fires) {
        EXPECT_EQ(FireLoopTarget(count), crackle) << count;
        EXPECT_NEAR(IntenseFireLoopTarget(count), roar, 1e-4f) << count;
    }
    EXPECT_EQ(BarkBeetleLoopTarget(120), 0.0f);
    EXPECT_EQ(BarkBeetleLoopTarget(121), 0.4f);
}

TEST_F(Audio, KindsWithoutAContainerMakeNoAmbience) {
    start();
    // A buzzing kind either is not a living kind in this world (its record reports a maximum, no
    // population) or has none out: nothing may sound for it.
    for (const EntityType type : {EntityType::Dragonfly, EntityType::Bee, EntityType::BarkBeetle}) {
        const EntityTypeRecord& record = game.entityTypeRecord(type);
        ASSERT_TRUE(record.hasNoContainer || record.entityCount() == 0) << EntityTypeToString(type);
    }
    for (int i = 0; i < 100; ++i)
        frame();
    for (const Sound* loop : {&audio.birdSound, &audio.walkingSound, &audio.fireSound,
                              &audio.fireIntenseSound, &audio.beeSound, &audio.barkBeetleSound})
        EXPECT_EQ(loop->volume, 0.0f);
}

// Stand-ins for animal kinds: plain entities behind a type's record, placed where a test wants them.
class Stand : public Audio {
  protected:
    std::unordered_map<EntityType, std::vector<Entity>> stand;

    Entity& put(EntityType type, vec2 at, vec2 size = vec2(40.0f), float speed = 1.0f) {
        std::vector<Entity>& list = stand[type];
        list.reserve(64); // records are snapshots; the tests never grow past this
        Entity& e = list.emplace_back();
        e.position = at;
        e.boundsMin = at - size * 0.5f;
        e.boundsMax = at + size * 0.5f;
        e.speed = speed;
        EntityTypeRecord& record = game.entityTypeRecord(type);
        record.begin = [&list] {
            return EntityIterator(reinterpret_cast<uint8_t*>(list.data()), static_cast<int64_t>(list.size()),
                                  sizeof(Entity), 0);
        };
        record.end = [&list] {
            const auto n = static_cast<int64_t>(list.size());
            return EntityIterator(reinterpret_cast<uint8_t*>(list.data()), n, sizeof(Entity), n);
        };
        return e;
    }
    vec2 centre() { return game.screenToWorld(game.viewSize * 0.5f); }
    vec2 offScreen() { return centre() + vec2(50000.0f, 0.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
};

TEST_F(Stand, BirdsAndInsectsAreHeardOnlyInView) {
    start();
    put(EntityType::Chaffinch, offScreen());
    put(EntityType::Chaffinch, centre(), vec2(0.0f)); // no size: not a bird in view
    put(EntityType::ChaffinchChick, centre());
    put(EntityType::Bumblebee, offScreen());
    frames(2);
    EXPECT_EQ(audio.birdSound.volume, 0.0f);
    EXPECT_EQ(audio.buzzingTargetVolume, 0.0f);

    put(EntityType::Chaffinch, centre());
    put(EntityType::Bumblebee, centre() + vec2(100.0f, 0.0f));
    game.world.perceivedCameraScale = 0.55f;
    frames(40);
    EXPECT_NEAR(audio.birdSound.volume, 0.7f * 0.055f, 1e-5f);
    EXPECT_NEAR(audio.buzzingTargetVolume, 0.7f * 0.15f, 1e-5f);
    EXPECT_GT(audio.beeSound.volume, 0.05f);

    game.running = false;
    frame();
    EXPECT_EQ(audio.birdSound.volume, 0.0f) << "birds stop at once while paused";
    EXPECT_EQ(audio.buzzingTargetVolume, 0.0f);
}

TEST_F(Stand, FootstepsNeedAMovingFreeWalkerOnDryLandInView) {
    start();
    const vec2 c = centre();
    world.addWater(c.x - 300.0f, c.x + 300.0f, c.y - 200.0f, 400.0f);
    put(EntityType::Deer, c);                                        // in the pond, below its surface
    put(EntityType::Fox, c + vec2(500.0f, 0.0f), vec2(40.0f), 0.0f); // standing still
    put(EntityType::Hedgehog, offScreen());                          // out of view
    Entity& held = put(EntityType::Marten, c + vec2(-500.0f, 0.0f)); // held by a predator (below)
    held.directionX = -7.0f;
    audio.walkerIsSilent[EntityType::Marten] = [](const Entity& e) { return e.directionX == -7.0f; };
    frames(40);
    EXPECT_EQ(audio.walkingTargetVolume, 0.0f);
    EXPECT_EQ(audio.walkingSound.volume, 0.0f);

    put(EntityType::Wolverine, c + vec2(450.0f, 0.0f));
    frames(40);
    EXPECT_NEAR(audio.walkingTargetVolume, 0.8f * 0.028f, 1e-6f);
    EXPECT_NEAR(audio.walkingSound.volume, audio.walkingTargetVolume, 1e-3f);
    musicOff();
    EXPECT_GT(Peak(Render(audio, 1.0f)), kSilence) << "footsteps are heard";
}

TEST_F(Stand, FiresOnScreenDriveTheCrackleAndTheRoar) {
    start();
    for (int i = 0; i < 12; ++i)
        put(EntityType::Fire, centre() + vec2(20.0f * i, 0.0f), vec2(300.0f, 100.0f));
    put(EntityType::Fire, offScreen(), vec2(300.0f, 100.0f));
    frames(200);
    EXPECT_EQ(audio.onScreenFireCount, 12);
    EXPECT_NEAR(audio.fireSound.volume, 1.0f, 1e-3f);
    EXPECT_NEAR(audio.fireIntenseSound.volume, 0.4545f, 1e-3f);
    musicOff();
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);
}

TEST_F(Stand, ADiggingAnimalInViewStartsTheDiggingLoop) {
    start();
    Entity& vole = put(EntityType::Vole, centre());
    audio.isDigging[EntityType::Vole] = [](const Entity& e) { return e.directionX < 0.0f; };
    frame();
    EXPECT_FALSE(audio.isDiggingPlaying);
    vole.directionX = -1.0f;
    frame();
    EXPECT_TRUE(audio.isDiggingPlaying);
    EXPECT_TRUE(audio.isPlaying(audio.diggingSound));
    vole.position = vole.boundsMin = vole.boundsMax = offScreen();
    vole.boundsMax += vec2(10.0f);
    frame();
    EXPECT_FALSE(audio.isDiggingPlaying);
}

TEST_F(Audio, DiggingStartsOnceAndStops) {
    start();
    audio.playDigging(game);
    EXPECT_TRUE(audio.isDiggingPlaying);
    EXPECT_TRUE(audio.isPlaying(audio.diggingSound));
    Render(audio, 0.2f);
    audio.playDigging(game); // no restart while it plays
    EXPECT_TRUE(audio.isDiggingPlaying);
    frame(); // nothing digs on screen
    EXPECT_FALSE(audio.isDiggingPlaying);
    EXPECT_FALSE(audio.isPlaying(audio.diggingSound));
}

TEST_F(Audio, SkippingWrapsThePlaylistAndStopsTheSkippedTrack) {
    game.settings.currentSongIndex = 15;
    start();
    ASSERT_EQ(game.settings.currentSongIndex, 16);
    audio.playNextSong(game.settings);
    EXPECT_EQ(game.settings.currentSongIndex, 0);
    EXPECT_FALSE(audio.isSongPlaying(16));
    EXPECT_TRUE(audio.isSongPlaying(0));
    EXPECT_STREQ(audio.songName(game.settings), "First Light");
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);
}

// A folder of its own with the effects and a short playlist made of three short sounds under the
// tracks' names; the other fourteen tracks are missing.
class ShortPlaylist : public Audio {
  protected:
    Process::Testing::TempFolder folder;
    void SetUp() override {
        Audio::SetUp();
        fs::copy(kAssets + "audio", folder / "audio", fs::copy_options::recursive);
        fs::remove_all(folder / "audio/music");
        fs::create_directories(folder / "audio/music");
        for (const char* name : {"first_light.ogg", "leaf_fall.ogg", "deep_woods.ogg"})
            fs::copy_file(kAssets + "audio/chewing.ogg", folder / ("audio/music/" + std::string(name)));
    }
};

TEST_F(ShortPlaylist, AFinishedTrackHandsOverToTheNextEvenAtZeroVolume) {
    game.settings.currentSongIndex = 1;
    start(folder.slash());
    ASSERT_EQ(audio.songNames, (std::vector<std::string>{"First Light", "Leaf Fall", "Deep Woods"}));
    ASSERT_EQ(game.settings.currentSongIndex, 2);
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);
    musicOff();
    Render(audio, 1.0f); // the 0.9 s track has ended
    EXPECT_FALSE(audio.isSongPlaying(2));
    frame();
    EXPECT_EQ(game.settings.currentSongIndex, 0) << "wraps after the last track";
    EXPECT_TRUE(audio.isSongPlaying(0));
    audio.setMusicVolume(1.0f, game.settings);
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);
}

TEST_F(ShortPlaylist, AnEmptyMusicFolderLeavesNoTrackAndNoSongName) {
    fs::remove_all(folder / "audio/music");
    start(folder.slash());
    EXPECT_TRUE(audio.songs.empty());
    EXPECT_EQ(game.settings.currentSongIndex, -1);
    EXPECT_STREQ(audio.songName(game.settings), "");
    audio.playNextSong(game.settings);
    frame();
    EXPECT_EQ(game.settings.currentSongIndex, -1);
    EXPECT_LT(Peak(Render(audio, 0.1f)), kSilence);
    audio.playTree();
    EXPECT_GT(Peak(Render(audio, 0.5f)), 0.01f) << "the effects still work";
}

// The test program keeps the sounds it decoded for the process: a manager set up after another takes
// them, but a file changed since is decoded afresh, never taken from what was kept.
TEST_F(ShortPlaylist, ASoundFileChangedSinceItWasKeptIsDecodedAfresh) {
    KeepDecodedSounds(true);
    start(folder.slash());
    ASSERT_TRUE(audio.celebrationSound.loaded());
    ASSERT_TRUE(audio.woodpeckerSound.loaded());
    std::ofstream(folder / "audio/celebration.ogg", std::ios::trunc) << "not a sound";

    AudioManager again;
    again.output = AudioOutput::Loopback;
    again.assetFolder = folder.slash();
    again.setup(game);
    EXPECT_FALSE(again.celebrationSound.loaded()) << "the damaged file, not the sound kept from before";
    ASSERT_TRUE(again.woodpeckerSound.loaded());
    again.setMusicVolume(0.0f, game.settings);
    again.playCelebration();
    EXPECT_LT(Peak(RenderSettled(again, 0.3f)), kSilence);
    again.playWoodpecker(game);
    EXPECT_GT(Peak(Render(again, 0.3f)), 0.01f) << "the kept sound plays";
}

TEST_F(ShortPlaylist, MissingOrUndecodableFilesLeaveOnlyThoseSoundsSilent) {
    fs::remove(folder / "audio/tree.ogg");
    std::ofstream(folder / "audio/celebration.ogg") << "not a sound";
    std::ofstream(folder / "audio/music/leaf_fall.ogg", std::ios::trunc) << "not music either";
    start(folder.slash());
    EXPECT_TRUE(audio.error.empty());
    EXPECT_FALSE(audio.treeSounds[0].loaded());
    EXPECT_FALSE(audio.celebrationSound.loaded());
    EXPECT_TRUE(audio.woodpeckerSound.loaded());
    EXPECT_EQ(audio.songNames, (std::vector<std::string>{"First Light", "Deep Woods"}));
    musicOff();
    for (int i = 0; i < 6; ++i)
        audio.playTree();
    audio.playCelebration();
    EXPECT_LT(Peak(Render(audio, 0.3f)), kSilence);
    audio.playWoodpecker(game);
    EXPECT_GT(Peak(Render(audio, 0.3f)), 0.01f);
}

TEST(AudioOutputTest, WithoutASoundCardTheGameFallsBackAndKeepsTime) {
    TestWorld world;
    AudioManager audio;
    audio.assetFolder = kAssets;
    audio.setup(world.game());
    EXPECT_TRUE(audio.error.empty());
    ASSERT_FALSE(audio.isSilent());
    if (!audio.usesLoopback()) GTEST_SKIP() << "this machine has a sound card";
    // The silent output follows the frame clock, so the first track plays on through time.
    TreeGameState& game = world.game();
    for (int i = 0; i < 30; ++i) {
        game.time += 1.0f / 60.0f;
        audio.update(game);
    }
    EXPECT_TRUE(audio.isSongPlaying(game.settings.currentSongIndex));
}

// A headless game asked for no sound (the replays of outside files) never sets up the sound library,
// and its frames run on with every player doing nothing.
TEST(AudioOutputTest, ASilentHeadlessGameOpensNoOutputAndPlaysOn) {
    HeadlessOptions options;
    options.silent = true;
    HeadlessGame game(std::move(options));
    AudioManager& audio = *game.game.audioManager;
    EXPECT_TRUE(audio.isSilent());
    EXPECT_FALSE(audio.loading()) << "no load is put off for a later frame either";
    game.state().running = true;
    EXPECT_EQ(game.runSteps(5), 5);
    audio.playBuild();
    EXPECT_TRUE(audio.isSilent());
    EXPECT_FALSE(audio.usesLoopback());
}

// A tree world heard through a silent audio output.
class AudioWiringTest : public ::testing::Test {
  protected:
    AudioWiringTest() {
        audio.output = AudioOutput::Loopback;
        audio.assetFolder = kAssets;
        audio.setup(game);
        game.audio = &audio;
    }

    TreeTestWorld world;
    TreeGameState& game = world.game();
    AudioManager audio;
};

TEST_F(AudioWiringTest, AStemBreakingInViewIsHeardAndOutOfViewIsNot) {
    world.setView();
    for (const auto& [at, heard] : {std::pair{vec2(0.0f), 1}, std::pair{vec2(30000.0f, 0.0f), 0}}) {
        world.lookAt(at, 1.0f);
        Tree& tree = world.plant(EntityType::Birch, vec2(0.0f));
        world.settle();
        const int before = audio.treeSoundIndex; // after the planting's own sound
        tree.breakBranch(game, tree.stem(), 0, false);
        EXPECT_EQ(audio.treeSoundIndex - before, heard) << at.x;
        world.settle();
    }
}

// A tree is heard once whenever one is made, by the player's hand or by the forest's own sowing.
TEST_F(AudioWiringTest, EveryTreeSpawnPlaysTheTreeSoundOnce) {
    ASSERT_FALSE(audio.treeSounds.empty());
    EntityTypeRecord& birches = game.entityTypeRecord(EntityType::Birch);
    for (const bool automatic : {false, true}) {
        const int before = audio.treeSoundIndex;
        ASSERT_TRUE(birches.spawn(game, automatic, vec2(automatic ? 200.0f : 0.0f, 0.0f), 0.0f));
        const int pool = static_cast<int>(audio.treeSounds.size());
        EXPECT_EQ((audio.treeSoundIndex - before + pool) % pool, 1) << automatic;
        EXPECT_TRUE(audio.isPlaying(audio.treeSounds[static_cast<size_t>(before)])) << automatic;
    }
}

} // namespace
} // namespace Process::testing
