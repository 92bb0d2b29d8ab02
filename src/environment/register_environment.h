#pragma once

// Registers every environment type scene data can name.
void register_environment_types();
