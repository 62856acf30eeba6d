// The library's own cost: VornLV on the simulated PC that a machine profile describes, where
// the platform answers at once, so nearly all the time is the library's. Run it plainly for
// calls per second, or under callgrind (collecting inside VornLV) for instructions per call.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "ini_profile.h"
#include "sim.h"
#include "vorn.h"

int main(int argc, char** argv) {
    long calls = argc == 3 ? strtol(argv[2], NULL, 10) : 0;
    if (calls < 1) {
        fprintf(stderr, "usage: host_bench PROFILE CALLS\n");
        return 2;
    }
    ProfileReading reading = ReadProfile(argv[1]);
    if (!reading.Ok) {
        fprintf(stderr, "%s\n", DescribeProfileError(reading.Error).c_str());
        return 2;
    }
    sim::Install(reading.Machine);
    unsigned short dx9Level = 0, dx11Level = 0;
    int result = 0;
    size_t printed = 0;
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (long call = 0; call < calls; ++call) {
        result = VornLV(&dx9Level, &dx11Level);
        printed = sim::TakeOutput().size();
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    printf("HOST %s calls=%ld result=%d dx9=%u dx11=%u bytes=%u calls_per_second=%.0f us_per_call=%.2f\n", argv[1],
           calls, result, dx9Level, dx11Level, (unsigned)printed, (double)calls / seconds, seconds * 1e6 / (double)calls);
    return 0;
}
