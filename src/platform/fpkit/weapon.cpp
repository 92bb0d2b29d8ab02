/*
 * Binds Weapon's fields and its SetCarried operation to their data names.
 */
#include "platform/fpkit/weapon.h"

namespace nw {

void Weapon::describe(Describe<Weapon>& d) {
    d.field("weapon_name", &Weapon::weapon_name);
    d.field("carried", &Weapon::carried);
    d.op("SetCarried", &Weapon::set_carried);
}

}  // namespace nw
