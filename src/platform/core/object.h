#pragma once
// The common base of scene objects and components: an instance id and the handle that
// weak references resolve through.

#include <string>

#include "platform/core/handle.h"

namespace nw {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int instance_id() const { return instance_id_; }
    Handle handle() const { return handle_; }
    // False once destroyed: the object is absent to every query and reference.
    bool alive() const { return static_cast<bool>(handle_); }

protected:
    // Makes the object absent at once; the memory lives on until teardown.
    void release_handle();

private:
    int instance_id_ = 0;
    Handle handle_;
};

}  // namespace nw
