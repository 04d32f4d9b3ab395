#pragma once
// Sound files decoded once for the whole process.

namespace Process {

// On: every audio manager of the process keeps the sound files it decoded, for the process, and a
// later manager takes a kept sound instead of decoding its file again, as long as the file still has
// the size and modification time it had when it was decoded. For a process that starts many games
// (the tests: decoding the effects under the sanitizers is a good share of every start); the game
// starts one, which keeps its sounds in its output anyway. Off drops what was kept.
void KeepDecodedSounds(bool keep);

} // namespace Process
