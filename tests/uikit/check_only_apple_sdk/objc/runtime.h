// Check-only stand-in, never built into anything (see ../README.md): the entry points of
// Apple's Objective-C runtime (libobjc) that clang's code for message sends, ARC and
// @autoreleasepool calls, as the runtime's documentation and clang's ARC documentation name
// them. No source includes it; tests/apple reads it to write libobjc's link stub.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

id objc_msgSend(id self, SEL op, ...);
id objc_msgSendSuper2(struct objc_super* super, SEL op, ...);
// x86-64: the send of a message whose result is a struct returned in memory (a CGRect).
void objc_msgSend_stret(void* result, id self, SEL op, ...);
id objc_alloc(Class cls);
id objc_alloc_init(Class cls);
id objc_opt_new(Class cls);
id objc_opt_class(id obj);
id objc_opt_self(id obj);
id objc_retain(id value);
void objc_release(id value);
id objc_autorelease(id value);
id objc_retainAutorelease(id value);
id objc_autoreleaseReturnValue(id value);
id objc_retainAutoreleaseReturnValue(id value);
id objc_retainAutoreleasedReturnValue(id value);
id objc_unsafeClaimAutoreleasedReturnValue(id value);
id objc_retainBlock(id value);
void objc_storeStrong(id* object, id value);
id objc_storeWeak(id* object, id value);
id objc_initWeak(id* object, id value);
id objc_loadWeakRetained(id* object);
void objc_destroyWeak(id* object);
void objc_copyWeak(id* dest, id* src);
void objc_moveWeak(id* dest, id* src);
void* objc_autoreleasePoolPush(void);
void objc_autoreleasePoolPop(void* pool);
id objc_getProperty(id self, SEL cmd, long offset, bool atomic);
void objc_setProperty_nonatomic(id self, SEL cmd, id value, long offset);
void objc_setProperty_nonatomic_copy(id self, SEL cmd, id value, long offset);
void objc_enumerationMutation(id obj);
// The empty method cache every class's metadata points to, and the personality routine of
// Objective-C exceptions.
extern struct objc_cache _objc_empty_cache;
void __objc_personality_v0(void);

#ifdef __cplusplus
}
#endif
