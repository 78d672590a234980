/*
 * lmqTypes: what every public header of the framework shares: the export
 * macro, the C linkage guards and the opaque record names, so headers can
 * name each other's records without including each other.
 */
#ifndef LMQ_TYPES_H
#define LMQ_TYPES_H

#if defined(LMQ_BUILDING_LIBRARY)
#  define LMQ_API __attribute__((visibility("default")))
#else
#  define LMQ_API
#endif

#ifdef __cplusplus
#  define LMQ_EXTERN_C_BEGIN extern "C" {
#  define LMQ_EXTERN_C_END }
#else
#  define LMQ_EXTERN_C_BEGIN
#  define LMQ_EXTERN_C_END
#endif

typedef struct stLMQCtx lmqCtx;
typedef struct stLMQString lmqString;
typedef struct stLMQFile lmqFile;
typedef struct stLMQLog lmqLog;
typedef struct stLMQCamera lmqCamera;
typedef struct stLMQSpriteset lmqSpriteset;
typedef struct stLMQAccumulator lmqAccumulator;
typedef struct stLMQTimer lmqTimer;
typedef struct stLMQEvent lmqEvent;
typedef struct stLMQInput lmqInput;
typedef struct stLMQFPSCounter lmqFPSCounter;
typedef struct stLMQGifExporter lmqGifExporter;
typedef struct stLMQAudioCtx lmqAudioCtx;
typedef struct stLMQTexture stLMQTexture;
typedef struct stLMQSprite lmqSprite;
typedef void lmqVideo;

#endif
