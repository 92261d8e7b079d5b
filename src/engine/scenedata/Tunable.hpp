#pragma once
// A class's tunables in one list, one line each, as a list of config variables:
//
//   #define BITCAVE_GAME_MASTER_TUNABLES(X)  (one X line per tunable, each ending in a backslash)
//       X(float, newCaveWait, 0.05f, .Between(0.0f, 10.0f), "seconds to the shift")
//
// type, key (also the field's name), default, the rules of Schema's FieldRules (none: empty),
// and what it means. BITCAVE_TUNABLE_FIELDS(list) in the class declares the fields with their
// defaults; BITCAVE_READ_TUNABLES(list, s) in Describe reads and checks them, and lists them
// with their meaning in the key reference (SceneData::Listing). A default with a comma in it
// goes in parentheses: (FloatRange{0.2f, 0.6f}). The rules are expanded in Describe, so they may
// name helpers of the class's source file.

#define BITCAVE_TUNABLE_FIELD(type, key, init, rules, about) type key = init;
#define BITCAVE_TUNABLE_FIELDS(list) list(BITCAVE_TUNABLE_FIELD)

#define BITCAVE_TUNABLE_READ(type, key, init, rules, about)                                        \
    tunableSchema.Field(#key, tunableObject.key) rules.About(about);
// The list's fields on another object (a record the class owns): BITCAVE_READ_TUNABLES_OF.
#define BITCAVE_READ_TUNABLES_OF(list, schema, object)                                             \
    do {                                                                                           \
        Schema& tunableSchema = (schema);                                                          \
        auto& tunableObject = (object);                                                            \
        list(BITCAVE_TUNABLE_READ)                                                                 \
    } while (0)
#define BITCAVE_READ_TUNABLES(list, schema) BITCAVE_READ_TUNABLES_OF(list, schema, *this)
