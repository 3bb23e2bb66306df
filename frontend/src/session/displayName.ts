/** The name the member goes by: the display name, else the e-mail address. */
export function displayNameOf(session: { display_name?: string; email?: string } | undefined): string {
  return session?.display_name || session?.email || '';
}
