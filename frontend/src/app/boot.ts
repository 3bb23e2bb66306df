// Boot: load the client bundle with the UI runtime, then mount the root view.

async function boot(): Promise<void> {
  let modules;
  try {
    modules = await Promise.all([import('react'), import('react-dom/client'), import('./RootView')]);
  } catch (error) {
    console.error('Failed to load the client:', error);
    throw error;
  }
  const [React, ReactDOM, client] = modules;
  const rootElement = document.getElementById('root');
  if (!rootElement) throw new Error('The root element was not found in the document');
  ReactDOM.createRoot(rootElement).render(React.createElement(React.StrictMode, null, React.createElement(client.default)));
}

void boot();
