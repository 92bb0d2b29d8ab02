#pragma once

// Registers every actors component, so scene data can name them. Idempotent.
void register_actors_types();
