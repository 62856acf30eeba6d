// One PC's fields as a reader collects them, whichever format it reads, and the machine they
// describe.
#pragma once

#include "field_table.h"

struct ProfileValues {
    bool SectionGiven[kProfileSectionCount] = {};
    bool FieldGiven[kProfileFieldCount] = {};
    FieldValue Fields[kProfileFieldCount];
};

// The machine with every given field, every absent one taking its absent meaning.
machine::Machine BuildMachine(const ProfileValues& values);

// What a profile of the machine gives: fields whose value is what their absence would give
// are left out, and so are sections that then have nothing to say.
ProfileValues DescribeMachine(const machine::Machine& machine);
