#pragma once

// Registers every monetisation component and record, so scene data can name them. Idempotent.
void register_monetisation_types();
