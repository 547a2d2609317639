/*
 * Defines addParticles and addSounds with empty bodies, so calling them adds nothing.
 */
#include "Pack.h"
namespace assets {
void addParticles(Pack&) {}
void addSounds(Pack&, const Tools&) {}
}
