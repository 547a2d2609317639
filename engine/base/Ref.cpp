/*
 * Deletes a flag once its object and the last weak reference have let go.
 */
#include "engine/base/Ref.h"

namespace engine {

void WeakFlag::release() {
    if (--refs_ == 0) delete this;
}

}  // namespace engine
