#pragma once

// Registers every door-kit component and record, so scene data can name them. Idempotent.
void register_door_kit_types();
