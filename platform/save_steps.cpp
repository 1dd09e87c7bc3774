/*
 * Keeps one process-wide hook and calls it with each step passed.
 */
#include "platform/save_steps.h"

#include <atomic>

namespace fendrel {
namespace {

std::atomic<TSaveStepHook> stepHook{nullptr};

}  // namespace

void SetSaveStepHook(TSaveStepHook hook) {
  stepHook = hook;
}

void PassSaveStep(TSaveStep step) {
  // A single load, so the pointer tested is the pointer called.
  if (const TSaveStepHook hook = stepHook.load()) hook(step);
}

}  // namespace fendrel
