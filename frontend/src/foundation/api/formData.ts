type Value = unknown;

function isPlainObject(value: Value): value is Record<string, Value> {
  return typeof value === 'object' && value !== null && !Array.isArray(value) && !(value instanceof Blob);
}

function part(value: Value): string | Blob {
  return value instanceof Blob ? value : String(value);
}

/** One part per member; lists as k[] or k[i][m], objects as k[m]. */
export function toNestedFormData(body: Record<string, Value>): FormData {
  const form = new FormData();
  for (const [key, value] of Object.entries(body)) {
    if (value === undefined || value === null) continue;
    if (Array.isArray(value)) {
      value.forEach((item, index) => {
        if (isPlainObject(item)) {
          for (const [member, inner] of Object.entries(item)) {
            if (inner === undefined || inner === null) continue;
            form.append(`${key}[${index}][${member}]`, part(inner));
          }
        } else if (item !== undefined && item !== null) {
          form.append(`${key}[]`, part(item));
        }
      });
    } else if (isPlainObject(value)) {
      for (const [member, inner] of Object.entries(value)) {
        if (inner === undefined || inner === null) continue;
        form.append(`${key}[${member}]`, part(inner));
      }
    } else {
      form.append(key, part(value));
    }
  }
  return form;
}

/** One part per member; lists joined by ",", objects as JSON text. */
export function toFlatFormData(body: Record<string, Value>): FormData {
  const form = new FormData();
  for (const [key, value] of Object.entries(body)) {
    if (value === undefined || value === null) continue;
    if (Array.isArray(value)) form.append(key, value.join(','));
    else if (isPlainObject(value)) form.append(key, JSON.stringify(value));
    else form.append(key, part(value));
  }
  return form;
}
