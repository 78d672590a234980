/*
 * lmqToolkit_callees: the context calls the toolkit's draw and group
 * wrappers reach, from the components' own headers.
 */
#ifndef LMQ_TOOLKIT_CALLEES_H
#define LMQ_TOOLKIT_CALLEES_H

#include <Lumaq/lmqCamera.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>

#endif
