#pragma once
// Registers the drawing layer's caches with the director once: purgeCachedData drops the animations,
// frames and textures that only their caches hold (in that order, since each holds the next), and
// the director's reset and end sequence empty them, the program states, the asset log and the
// strict asset policy. Every cache calls this when it is first used. Main thread only.
namespace engine {

void ensureUiCachesRegistered();
// What the director's reset does to them (tests that want fresh caches without a reset).
void clearUiCaches();

}  // namespace engine
