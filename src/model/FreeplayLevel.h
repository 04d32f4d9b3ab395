#pragma once
// The record of the free-play forest being played (or about to start): its key is the forest's name.
// TreeGameState::currentLevel answers it while a forest is played, so the in-game interface treats a
// forest like any level; the campaign's lookup never does. There is one player and one forest at a time, so
// the record lives as long as the program; starting another forest replaces it (tests assign a default record
// to forget it).
namespace Process {

struct CampaignLevel;

CampaignLevel& FreeplayLevel();

} // namespace Process
