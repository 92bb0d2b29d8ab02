#include "platform/core/object.h"

namespace nw {

namespace {
int next_instance_id = 1;
}

Object::Object() : instance_id_(next_instance_id++), handle_(HandleTable::acquire(this)) {}

Object::~Object() { release_handle(); }

void Object::release_handle() {
    if (!handle_) return;
    HandleTable::release(handle_);
    handle_ = {};
}

}  // namespace nw
