# Builds lib7zextract.a out of tree. Invoked by scripts/deps.sh as
#   make -f 7zextract.mk SRC=<7zip source root> OUT=<build dir> LIST=... GLUE=...
# plus CC, CXX, LD, AR for the mingw toolchain.

SRC  ?= $(error SRC not set)
OUT  ?= $(error OUT not set)
LIST ?= $(error LIST not set)
GLUE ?= $(error GLUE not set)

# Extraction only, no AES: keeps encoder and crypto code out and selects the
# reduced handler class in 7zHandler.h. The glue must see the same macros.
DEFS := -DNDEBUG -D_REENTRANT -DZ7_EXTRACT_ONLY -DZ7_NO_CRYPTO
OPT  := -O2
WARN := -Wall -Wextra

SRCS := $(shell sed -e 's/\#.*//' -e '/^[[:space:]]*$$/d' $(LIST))
OBJS := $(addprefix $(OUT)/obj/,$(addsuffix .o,$(basename $(SRCS))))
GLUE_OBJ := $(OUT)/obj/glue/$(notdir $(basename $(GLUE))).o

# The glue includes "7zip/CPP/..." like a consumer does against the installed
# tree; a symlink gives it that layout before anything is installed.
INC := $(OUT)/inc

all: $(OUT)/lib7zextract.a

$(INC)/7zip:
	mkdir -p $(INC)
	ln -sfn $(abspath $(SRC)) $@

$(OUT)/obj/%.o: $(SRC)/%.c
	@mkdir -p $(@D)
	$(CC) $(OPT) $(DEFS) $(WARN) -MMD -c -o $@ $<

$(OUT)/obj/%.o: $(SRC)/%.cpp
	@mkdir -p $(@D)
	$(CXX) $(OPT) $(DEFS) $(WARN) -MMD -c -o $@ $<

$(GLUE_OBJ): $(GLUE) | $(INC)/7zip
	@mkdir -p $(@D)
	$(CXX) $(OPT) $(DEFS) $(WARN) -MMD -I$(INC) -I$(dir $(GLUE)) -c -o $@ $<

# One relocatable object: the static registration objects of the decoders
# live in translation units nothing references by name, so as separate
# archive members the linker would drop them. Merged with the glue, they are
# pulled in by any use of Orvane7zCreateHandler.
$(OUT)/7zextract.o: $(OBJS) $(GLUE_OBJ)
	$(LD) -r -o $@ $^

$(OUT)/lib7zextract.a: $(OUT)/7zextract.o
	rm -f $@
	$(AR) rcs $@ $<

-include $(OBJS:.o=.d) $(GLUE_OBJ:.o=.d)
