#pragma once
// Cores this process may run on (its affinity mask where the platform tells), at least 1.
int UsableCores();
