/*
 * Looks each listed name up with dlsym in the running test program itself. RTLD_DEFAULT searches
 * the dynamic symbol tables of the program and its loaded libraries, so a function that is linked
 * in but not exported is not found. The names are matched as written, so a function compiled with
 * C++ name mangling fails too.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

// Every function of the exported message interface must be reachable by name
// from outside the program.
TEST(ExportedSymbolsTest, EveryApFunctionIsExported) {
    // The list is kept by hand: a function added to the interface is checked only once its name
    // stands here.
    const char* const names[] = {
        "AP_CreateACARSMsg", "AP_CreateAMQPMsg", "AP_DestroyACARSMsg", "AP_DestroyAMQPMsg", "AP_DumpACARSMsg",
        "AP_DumpAMQPMsg", "AP_ACARSGetSMI", "AP_ACARSSetSMI", "AP_ACARSGetTailNumber", "AP_ACARSSetTailNumber",
        "AP_ACARSGetMessageType", "AP_ACARSSetMessageType", "AP_ACARSGetAcarsAddress", "AP_ACARSSetAcarsAddress",
        "AP_AMQPGetExchange", "AP_AMQPSetExchange", "AP_AMQPGetRK", "AP_AMQPSetRK", "AP_AMQPGetUserId",
        "AP_AMQPSetUserId", "AP_AMQPGetType", "AP_AMQPSetType", "AP_AMQPGetReplyTo", "AP_AMQPSetReplyTo",
        "AP_AMQPGetCorrelationId", "AP_AMQPSetCorrelationId", "AP_AMQPGetContentType", "AP_AMQPSetContentType",
        "AP_AMQPGetExpiration", "AP_AMQPSetExpiration", "AP_ACARSGetMsgId", "AP_ACARSSetMsgId",
        "AP_ACARSGetContentType", "AP_ACARSSetContentType", "AP_ACARSGetMeta", "AP_ACARSSetMeta", "AP_AMQPGetHeader",
        "AP_AMQPSetHeader", "AP_ACARSGetPayload", "AP_ACARSGetPayloadSize", "AP_ACARSSetPayload", "AP_AMQPGetPayload",
        "AP_AMQPGetPayloadSize", "AP_AMQPSetPayload", "AP_ACARSGetBodyInner", "AP_ACARSGetBodyInnerBinary",
        "AP_ACARSSetBodyInner", "AP_HashMapCreate", "AP_HashMapCreateEntry", "AP_HashMapDestroy", "AP_FillHashMapStr",
        "AP_ACARSGetBody", "AP_ACARSGetBodyBinary", "AP_ACARSGetBodyShorter", "AP_ACARSGetBodyShorterBinary",
        "AP_ACARSGetBodyFull", "AP_ACARSGetBodyFullBinary", "AP_ACARSGetBodyInternal", "AP_ACARSGetBodyInternalBinary",
        "AP_ACARSSetBody", "AP_ACARSSetBodyBinary", "AP_ACARSSetBodyWithFullMsg", "AP_ACARSSetBodyWithFullMsgBinary",
    };
    for (const char* name : names) {
        // EXPECT rather than ASSERT, so one run reports all the missing names.
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    }
}
