#pragma once

// Everything a screen or a controller needs from the interface layer.
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/element.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/texture.h"
#include "platform/trace.h"
#include "platform/widgets.h"
