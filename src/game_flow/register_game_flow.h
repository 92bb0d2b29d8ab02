#pragma once

// Registers every game-flow component and record, so scene data can name them. Idempotent.
void register_game_flow_types();
