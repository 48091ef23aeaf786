/* A test-only sound card mixer: an external control plugin ("fmfake") with
 * a playback Master (volume with a dB scale of -96 dB to +24 dB in 1 dB steps,
 * and a switch), a Capture volume of raw steps without a dB scale and its
 * switch, and an enumerated Capture Source. Its values live in a small
 * state file (the plugin's "state" setting), read before every read and
 * written after every write, so that a second process (amixer) sees what
 * the first one set. Never installed. */
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Each value serves as the element's key toward alsa-lib, as its row in v and as its line in the
   state file, so the order here, in kNames and in stored files has to agree. */
enum { MASTER_VOL, MASTER_SW, CAPTURE_VOL, CAPTURE_SW, CAPTURE_SRC, NUM_CTLS };

/* Indexed by the enum above. The "Playback Volume" and "Playback Switch" endings let the simple
   mixer join two elements into one "Master" control. */
static const char* const kNames[NUM_CTLS] = {"Master Playback Volume", "Master Playback Switch", "Capture Volume",
                                             "Capture Switch", "Capture Source"};
static const char* const kSources[] = {"Mic", "Line", "CD"};

/* One open instance of the plugin. ext is embedded, and its private_data points back at the whole
   struct, which is how each callback that needs the values finds them. */
typedef struct {
  snd_ctl_ext_t ext;
  char state[512];
  /* Left and right value of each element. The enumerated source uses only the first column. */
  long v[NUM_CTLS][2];
  /* Only supplies a descriptor to poll. Nothing is written to it. */
  int pipe[2];
} fake_t;

/* -96 dB at 0, 1 dB (100 hundredths) a step. */
static const unsigned int kDbScale[] = {SND_CTL_TLVT_DB_SCALE, 2 * sizeof(unsigned int), (unsigned int)-9600, 100};

/* Refreshes v from the state file. With no file the present values stay, which is how the defaults
   survive a first start. Reading stops at the first row without two numbers, and the rows after it
   keep what they had. */
static void load(fake_t* f) {
  FILE* in = fopen(f->state, "r");
  if (!in) return;
  for (int i = 0; i < NUM_CTLS; ++i)
    if (fscanf(in, "%ld %ld", &f->v[i][0], &f->v[i][1]) != 2) break;
  fclose(in);
}

/* Writes all rows to a temporary file beside the state file and renames it over the old one, so a
   reader in another process finds either the old set or the new one, not a half-written file. */
static void save(fake_t* f) {
  char tmp[600];
  snprintf(tmp, sizeof tmp, "%s.tmp", f->state);
  FILE* out = fopen(tmp, "w");
  if (!out) return;
  for (int i = 0; i < NUM_CTLS; ++i) fprintf(out, "%ld %ld\n", f->v[i][0], f->v[i][1]);
  /* Closing flushes the buffered rows, so it has to come before the rename. */
  fclose(out);
  rename(tmp, f->state);
}

/* Frees the struct that contains ext itself, so ext is invalid afterwards. */
static void fake_close(snd_ctl_ext_t* ext) {
  fake_t* f = ext->private_data;
  close(f->pipe[0]);
  close(f->pipe[1]);
  free(f);
}

static int fake_elem_count(snd_ctl_ext_t* ext) { return NUM_CTLS; }

static int fake_elem_list(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id) {
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  if (offset < NUM_CTLS) snd_ctl_elem_id_set_name(id, kNames[offset]);
  return 0;
}

/* Matches by name alone. The index returned is the key that the other callbacks receive and use as
   a row of v. */
static snd_ctl_ext_key_t fake_find_elem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
  const char* name = snd_ctl_elem_id_get_name(id);
  for (int i = 0; i < NUM_CTLS; ++i)
    if (!strcmp(name, kNames[i])) return i;
  return SND_CTL_EXT_KEY_NOT_FOUND;
}

/* Starts from a readable and writable stereo element and then adjusts by key. Only the Master
   volume gets the TLV flags, so the Capture volume shows no dB scale. */
static int fake_get_attribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc,
                              unsigned int* count) {
  *acc = SND_CTL_EXT_ACCESS_READWRITE;
  *count = 2;
  switch (key) {
    case MASTER_VOL:
      *type = SND_CTL_ELEM_TYPE_INTEGER;
      *acc |= SND_CTL_EXT_ACCESS_TLV_READ | SND_CTL_EXT_ACCESS_TLV_CALLBACK;
      break;
    case CAPTURE_VOL: *type = SND_CTL_ELEM_TYPE_INTEGER; break;
    case CAPTURE_SRC:
      *type = SND_CTL_ELEM_TYPE_ENUMERATED;
      *count = 1;
      break;
    /* Both switches end up here, with two channels each. */
    default: *type = SND_CTL_ELEM_TYPE_BOOLEAN; break;
  }
  return 0;
}

/* Steps count from 0. Master's 120 fits the dB table: -96 dB + 120 x 1 dB = +24 dB. A switch
   ranges from 0 to 1. */
static int fake_get_integer_info(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* imin, long* imax, long* istep) {
  *istep = 1;
  *imin = 0;
  *imax = key == MASTER_VOL ? 120 : key == CAPTURE_VOL ? 64 : 1;
  return 0;
}

static int fake_get_enumerated_info(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned int* items) {
  *items = 3;
  return 0;
}

static int fake_get_enumerated_name(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned int item, char* name,
                                    size_t max) {
  /* The bound equals the item count reported above and the length of kSources; all three change
     together. */
  if (item >= 3) return -EINVAL;
  snprintf(name, max, "%s", kSources[item]);
  return 0;
}

static int fake_read_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  fake_t* f = ext->private_data;
  load(f);
  value[0] = f->v[key][0];
  value[1] = f->v[key][1];
  return 0;
}

static int fake_read_enumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned int* items) {
  fake_t* f = ext->private_data;
  load(f);
  items[0] = (unsigned int)f->v[key][0];
  return 0;
}

/* Returns 1 when either channel differs from the stored value and 0 when not, as ALSA expects of a
   write. Writing 76, 76 over 76, 76 returns 0, though the file is still rewritten. */
static int fake_write_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  fake_t* f = ext->private_data;
  /* save writes every row, so the rows are refreshed first; otherwise stale copies would overwrite
     what another process had set on other elements. */
  load(f);
  const int changed = f->v[key][0] != value[0] || f->v[key][1] != value[1];
  f->v[key][0] = value[0];
  f->v[key][1] = value[1];
  save(f);
  return changed;
}

/* Compares and stores only the first column. The second stays in the file, because load wants two
   numbers in each row. */
static int fake_write_enumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned int* items) {
  fake_t* f = ext->private_data;
  load(f);
  const int changed = f->v[key][0] != (long)items[0];
  f->v[key][0] = items[0];
  save(f);
  return changed;
}

/* Reports that no event is waiting. Changes made by another process are noticed by reading, not by
   notification. */
static int fake_read_event(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask) { return -EAGAIN; }

static int fake_tlv(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int op, unsigned int numid, unsigned int* tlv,
                    unsigned int size) {
  /* Operation 0 is a read; the scale can't be written. */
  if (key != MASTER_VOL || op != 0) return -ENXIO;
  if (size < sizeof kDbScale) return -ENOMEM;
  memcpy(tlv, kDbScale, sizeof kDbScale);
  return 0;
}

static const snd_ctl_ext_callback_t kCallbacks = {
    .close = fake_close,
    .elem_count = fake_elem_count,
    .elem_list = fake_elem_list,
    .find_elem = fake_find_elem,
    .get_attribute = fake_get_attribute,
    .get_integer_info = fake_get_integer_info,
    .get_enumerated_info = fake_get_enumerated_info,
    .get_enumerated_name = fake_get_enumerated_name,
    .read_integer = fake_read_integer,
    .read_enumerated = fake_read_enumerated,
    .write_integer = fake_write_integer,
    .write_enumerated = fake_write_enumerated,
    .read_event = fake_read_event,
};

/* The macro supplies handlep, name, conf and mode. The configuration must name a state file, and a
   key that isn't recognised fails the open with -EINVAL. */
SND_CTL_PLUGIN_DEFINE_FUNC(fmfake) {
  snd_config_iterator_t i, next;
  const char* state = NULL;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    if (snd_config_get_id(n, &id) < 0) continue;
    /* These keys may stand in any ALSA definition and carry nothing for this plugin. */
    if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint")) continue;
    if (!strcmp(id, "state")) {
      snd_config_get_string(n, &state);
      continue;
    }
    return -EINVAL;
  }
  if (!state) return -EINVAL;
  /* Zeroed memory also sets the Capture Source to item 0, "Mic". */
  fake_t* f = calloc(1, sizeof *f);
  if (!f) return -ENOMEM;
  /* The string belongs to the configuration tree, so the struct keeps its own copy. */
  snprintf(f->state, sizeof f->state, "%s", state);
  /* At first: Master at -20 dB and on, capture at half and on, source Mic. */
  f->v[MASTER_VOL][0] = f->v[MASTER_VOL][1] = 76;
  f->v[MASTER_SW][0] = f->v[MASTER_SW][1] = 1;
  f->v[CAPTURE_VOL][0] = f->v[CAPTURE_VOL][1] = 32;
  f->v[CAPTURE_SW][0] = f->v[CAPTURE_SW][1] = 1;
  /* Comes after the defaults, so that stored values replace them. */
  load(f);
  if (pipe(f->pipe) < 0) {
    free(f);
    return -errno;
  }
  f->ext.version = SND_CTL_EXT_VERSION;
  f->ext.card_idx = 0;
  strcpy(f->ext.id, "FmFake");
  strcpy(f->ext.driver, "fmfake");
  strcpy(f->ext.name, "Fretmora Fake Card");
  strcpy(f->ext.longname, "Fretmora Fake Card for tests");
  strcpy(f->ext.mixername, "Fretmora Fake Mixer");
  /* The write end stays open and unused, so a poll on this end sees neither data nor a hang-up. */
  f->ext.poll_fd = f->pipe[0];
  f->ext.callback = &kCallbacks;
  f->ext.private_data = f;
  f->ext.tlv.c = fake_tlv;
  int err = snd_ctl_ext_create(&f->ext, name, mode);
  /* On failure everything is released here. After success the release is left to fake_close. */
  if (err < 0) {
    close(f->pipe[0]);
    close(f->pipe[1]);
    free(f);
    return err;
  }
  *handlep = f->ext.handle;
  return 0;
}

SND_CTL_PLUGIN_SYMBOL(fmfake);
