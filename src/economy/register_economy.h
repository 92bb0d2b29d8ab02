#pragma once

// Registers every economy component, record and data asset, so data can name them. Idempotent.
void register_economy_types();
