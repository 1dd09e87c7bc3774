// The steps a save passes, named so that a test can stop or kill a save at each of them and
// judge what is left. Nothing but a test sets the hook; a save without one only passes by.
#pragma once

namespace fendrel {

enum class TSaveStep {
  kWriting,   // half of the new content written, to the new file or in place
  kNamed,     // the complete new file has its temporary name, and has not taken the place yet
  kReplaced,  // the new file has taken the old one's place
  kBackedUp,  // in place: the copy of the old bytes is whole and named, nothing overwritten yet
  kWritten,   // in place: the new content is on the medium, the copy not yet removed
};

using TSaveStepHook = void (*)(TSaveStep);

// The hook is called as the save passes each step; none by default.
void SetSaveStepHook(TSaveStepHook hook);
void PassSaveStep(TSaveStep step);

}  // namespace fendrel
