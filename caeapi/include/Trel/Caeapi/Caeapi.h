// Every host interface in one include.
#pragma once

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"
#include "Trel/Caeapi/Services.h"
